#pragma once
// The files of the refresh tests: written with a given modification time, read back whole, and
// a content that tells two versions apart.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace prueba {

inline bool Escribir(const QString &ruta, const QByteArray &datos, qint64 fecha)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        return false;
    f.close();
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::fromSecsSinceEpoch(fecha), QFileDevice::FileModificationTime);
}

inline QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Contenido(char semilla, qsizetype largo)
{
    QByteArray datos(largo, Qt::Uninitialized);
    for (qsizetype i = 0; i < largo; ++i)
        datos[i] = char(semilla + i % 251);
    return datos;
}

} // namespace prueba

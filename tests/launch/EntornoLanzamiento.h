#pragma once
// A server folder, a local folder and a test module for launches with real processes.
//
// The launcher's folder is the test executable's; the modules' working folders are made under
// it. The local folder is named by a private installation settings file, which keeps the
// [database] settings of the one in force.

#include "launch/CarpetasLog.h"
#include "launch/TablaModulos.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

// What the test module wrote about how it was started.
struct ArranqueModulo {
    QString ejecutable;
    QString carpeta;
    QString uid; // the account it ran as
    QStringList argumentos;
};

class EntornoLanzamiento {
public:
    EntornoLanzamiento()
    {
        const QString anterior = qEnvironmentVariable("VELTO_CONFIG");
        QString ajustes;
        QFile original(anterior);
        if (!anterior.isEmpty() && original.open(QIODevice::ReadOnly)) {
            // Everything but a [launch] section of its own.
            bool enLaunch = false;
            for (const QString &linea : QString::fromUtf8(original.readAll()).split(u'\n')) {
                const QString t = linea.trimmed();
                if (t.startsWith(u'[')) {
                    enLaunch = t.compare(u"[launch]", Qt::CaseInsensitive) == 0;
                }
                if (!enLaunch) {
                    ajustes += linea + u'\n';
                }
            }
        }
        ajustes += "\n[launch]\nlocal_folder = " + CarpetaLocal() + "\n";
        QFile f(raiz_.path() + "/velto.ini");
        if (f.open(QIODevice::WriteOnly)) {
            f.write(ajustes.toUtf8());
        }
        qputenv("VELTO_CONFIG", QFile::encodeName(f.fileName()));
        qputenv("VELTO_MODULO_SALIDA", QFile::encodeName(Salida()));
        for (const FilaModulo &m : TablaModulos()) {
            QDir().mkpath(CarpetaTrabajo(m));
        }
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &caja) {
            cajas.append(caja);
            return int(ui::IDOK);
        });
    }
    ~EntornoLanzamiento() { ui::ResponderMessageBoxEnTests(nullptr); }
    EntornoLanzamiento(const EntornoLanzamiento &) = delete;
    EntornoLanzamiento &operator=(const EntornoLanzamiento &) = delete;

    // A fresh server folder with its six log folders and no modules, no local folder, no
    // output of an earlier start; the session's home folder and command line point at it.
    void Reiniciar()
    {
        QDir(Servidor()).removeRecursively();
        QFile::remove(CarpetaLocal());
        QDir(CarpetaLocal()).removeRecursively();
        QFile::remove(Salida());
        for (QStringView nombre : kCarpetasLog) {
            QDir().mkpath(Servidor() + "LogsFiles/" + nombre.toString());
        }
        cajas.clear();
        auto &g = Glob_PpalGeneral;
        g.gsVeltoHome = Servidor();
        g.gsUsuario = QStringLiteral("JPEREZ");
        g.gsPassword = QStringLiteral("CLAVE1");
        g.gsParametros = g.gsUsuario + " " + g.gsPassword + " " + g.gsVeltoHome + " V.7.0.1";
        g.gbModuloEjecutado = false;
    }

    QString Raiz() const { return raiz_.path(); }
    QString Servidor() const { return raiz_.path() + "/servidor/"; }
    QString CarpetaLocal() const { return raiz_.path() + "/VeltoLocal"; }
    QString Salida() const { return raiz_.path() + "/arranque.txt"; }
    static QString CarpetaTrabajo(const FilaModulo &m)
    {
        return QString::fromStdString(os::NativePath(CarpetaTrabajoModulo(m).toStdString()).string());
    }
    QString EjecutableServidor(const FilaModulo &m) const
    {
        return QString::fromStdString(os::NativePath((Servidor() + m.rutaServidor.toString()).toStdString()).string());
    }
    QString CopiaLocal(const FilaModulo &m) const { return CarpetaLocal() + "/" + m.ejecutable.toString(); }

    // The test module with a marker appended (an ELF file ignores what follows it), padded
    // with zeros to at least minimo bytes; executable.
    static QByteArray Modulo(const QByteArray &marca, qint64 minimo = 0)
    {
        QFile f(QStringLiteral(VELTO_MODULO_PRUEBA));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        QByteArray datos = f.readAll() + marca;
        if (datos.size() < minimo) {
            datos.append(QByteArray(minimo - datos.size(), '\0'));
        }
        return datos;
    }
    static bool Escribir(const QString &ruta, const QByteArray &datos, qint64 mtime, bool ejecutable = true)
    {
        QDir().mkpath(QFileInfo(ruta).path());
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size()) {
            return false;
        }
        f.close();
        if (ejecutable && !QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                           QFile::ExeOther)) {
            return false;
        }
        return FijarFecha(ruta, mtime);
    }
    static bool FijarFecha(const QString &ruta, qint64 mtime)
    {
        const struct timespec t[2] = {{mtime, 0}, {mtime, 0}};
        return utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), t, 0) == 0;
    }
    static QByteArray Leer(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static qint64 Fecha(const QString &ruta)
    {
        struct stat info {};
        return stat(QFile::encodeName(ruta).constData(), &info) == 0 ? qint64(info.st_mtim.tv_sec) : -1;
    }

    // Waits for the test module's record; false when none came.
    bool EsperarArranque(ArranqueModulo &arranque, int ms = 10000) const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(Salida()); }, ms)) {
            return false;
        }
        for (const QString &linea : QString::fromUtf8(Leer(Salida())).split(u'\n', Qt::SkipEmptyParts)) {
            const QString valor = linea.section(u'\t', 1);
            if (linea.startsWith("exe\t")) {
                arranque.ejecutable = valor;
            } else if (linea.startsWith("cwd\t")) {
                arranque.carpeta = valor;
            } else if (linea.startsWith("uid\t")) {
                arranque.uid = valor;
            } else if (linea.startsWith("arg\t")) {
                arranque.argumentos.append(valor);
            }
        }
        return true;
    }
    bool HuboArranque() const { return QFile::exists(Salida()); }

    QList<ui::MessageBoxMostrado> cajas;

private:
    QTemporaryDir raiz_;
};

/*
 * Reads back what a span of a benchmark made the server log. Marcar notes the current end of the
 * log, Leer collects the messages and connections written after it, and Sentencias reduces those
 * messages to the program's own statements. Sentencias depends on Leer having already cut the
 * savepoint names to one form.
 */
#include "LogServidor.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace bench {

QStringList Enviado::Sentencias() const
{
    static const QRegularExpression propias(
        QStringLiteral("^(SAVEPOINT _EXEC_SVP|RELEASE _EXEC_SVP|SET DateStyle|SET extra_float_digits|"
                       "show transaction_isolation|select oid, typbasetype from pg_type where typname = 'lo')"));
    QStringList s;
    for (const QString &m : mensajes)
        for (const QString &parte : m.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!propias.match(parte.trimmed()).hasMatch())
                s << parte.trimmed();
    return s;
}

void LogServidor::Marcar()
{
    // A byte offset, so the log must only grow between the mark and the reading.
    desde_ = QFileInfo(archivo_).size();
}

Enviado LogServidor::Leer(std::optional<double> hastaMs) const
{
    Enviado e;
    QFile f(archivo_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(desde_))
        return e;
    static const QRegularExpression sentencia(QStringLiteral(R"(\bLOG:  (?:statement|execute [^:]*): (.*)$)"));
    // Turns "_EXEC_SVP_0x55d0" into "_EXEC_SVP", so rounds can be compared and Sentencias can
    // match it.
    static const QRegularExpression punto(QStringLiteral("_EXEC_SVP_[0-9A-Fa-fx]+"));
    for (const QByteArray &bruta : f.readAll().split('\n')) {
        const QString linea = QString::fromUtf8(bruta);
        if (hastaMs) {
            bool ok = false;
            const double ms = linea.section(QLatin1Char(' '), 0, 0).toDouble(&ok) * 1000.0;
            // Stops at the first later line, relying on the log being in time order; a line
            // without a leading number, such as a continuation, does not end the reading.
            if (ok && ms > *hastaMs)
                break;
        }
        if (const QRegularExpressionMatch m = sentencia.match(linea); m.hasMatch())
            e.mensajes << m.captured(1).trimmed().replace(punto, QStringLiteral("_EXEC_SVP"));
        else if (linea.contains(QLatin1String("LOG:  connection authorized:")))
            ++e.conexiones;
    }
    return e;
}

} // namespace bench

/*
 * Turns a list of check results into a plain-text report or a JSON document. Both forms keep the
 * order of the list, take the status word from NombreEstado and flatten free text to one line.
 */
#include "diagnostico/Diagnostico.h"

#include "platform/os/InstallationSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace diagnostico {
namespace {

// One line each: line breaks inside a reason would split it.
QString UnaLinea(const QString &texto) { return texto.simplified(); }

} // namespace

QString NombreEstado(Estado estado)
{
    switch (estado) {
    case Estado::Ok:
        return QStringLiteral("ok");
    case Estado::Advertencia:
        return QStringLiteral("warning");
    case Estado::Falla:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enum, which is then reported as a failure rather than as
    // ok.
    return QStringLiteral("failed");
}

QString InformeTexto(const std::vector<Resultado> &resultados)
{
    QString texto;
    for (const Resultado &r : resultados) {
        // Eight columns fit the longest word, "warning", plus one space; "ok" gets six, so titles
        // line up.
        QString linea = NombreEstado(r.estado).leftJustified(8) + UnaLinea(r.titulo) + QStringLiteral(": ") +
                        UnaLinea(r.motivo);
        if (!r.remedio.isEmpty())
            linea += QStringLiteral(" -> ") + UnaLinea(r.remedio);
        texto += linea + u'\n';
    }
    return texto;
}

QByteArray InformeJson(const std::vector<Resultado> &resultados)
{
    QJsonArray checks;
    for (const Resultado &r : resultados) {
        // All five keys are present in each entry: with no remedy, "action" is an empty string.
        checks.append(QJsonObject{{QStringLiteral("check"), r.id},
                                  {QStringLiteral("title"), UnaLinea(r.titulo)},
                                  {QStringLiteral("status"), NombreEstado(r.estado)},
                                  {QStringLiteral("reason"), UnaLinea(r.motivo)},
                                  {QStringLiteral("action"), UnaLinea(r.remedio)}});
    }
    // Taken from CodigoSalida so that "ok" agrees with the exit status main returns.
    const QJsonObject raiz{{QStringLiteral("ok"), CodigoSalida(resultados) == 0},
                           {QStringLiteral("settings"), QString::fromStdString(os::SettingsPath())},
                           {QStringLiteral("checks"), checks}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

} // namespace diagnostico

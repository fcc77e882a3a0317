/*
 * Opens recordsets and runs statements on a given connection or, when none is given, on
 * gcnConexion. Both opening functions end in AbrirConsultaInformada, the sorted one after
 * ConsultaOrdenada has built its text. EjecutarSentencia calls Execute itself and then settles the
 * error list, so its callers learn the outcome from the result and from glErrorNativo.
 */
#include "db/Consultas.h"

#include "db/PunteroEspera.h"
#include "messages/InformarErrorBase.h"
#include "platform/ado/Connection.h"
#include "session/Glob_PpalGeneral.h"

#include <QRegularExpression>
#include <exception>

namespace {

ado::Connection *ConexionOPrincipal(ado::Connection *cn)
{
    return cn ? cn : Glob_PpalGeneral.gcnConexion.get();
}

QString Direccion(std::int32_t descendente)
{
    return descendente != 0 ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

} // namespace

bool AbrirConsulta(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                   const ado::Parametros &parametros)
{
    return AbrirConsultaInformada(sql, rs, informar, nullptr, parametros);
}

QString ConsultaOrdenada(const QString &sql, const QString &orden, std::int32_t descendente)
{
    if (orden.isEmpty() || TieneOrderBy(sql))
        return sql;
    const QString base = sql + QStringLiteral(" ORDER BY ") + orden;
    // The shortest sort that can carry its own direction has five characters, such as "a ASC", so
    // a shorter one gets the direction without trying the pattern.
    if (orden.size() < 5)
        return base + QStringLiteral("  ") + Direccion(descendente);
    static const QRegularExpression conDireccion(QStringLiteral("\\s(ASC|DESC)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // A direction at the end of orden wins over descendente: "fecha desc" with 0 stays as it is,
    // while "fecha" becomes "ORDER BY fecha  ASC".
    if (conDireccion.match(orden.trimmed()).hasMatch())
        return base;
    return base + QStringLiteral("  ") + Direccion(descendente);
}

bool AbrirConsultaOrdenada(std::unique_ptr<ado::Recordset> &rs, const QString &sql, const QString &orden,
                           ado::Connection *cn, std::int32_t descendente, const ado::Parametros &parametros)
{
    return AbrirConsultaInformada(ConsultaOrdenada(sql, orden, descendente), rs, true, cn, parametros);
}

bool EjecutarSentencia(const QString &sql, bool mostrarErrores, std::optional<std::int32_t> errorEsperado,
                       ado::Connection *cn, const ado::Parametros &parametros)
{
    PunteroEspera espera(ui::PunteroActual());
    ado::Connection *conexion = ConexionOPrincipal(cn);
    if (!conexion)
        return false;

    bool ejecutada = false;
    try {
        ejecutada = conexion->Execute(sql, parametros);
    } catch (const std::exception &) {
        ejecutada = false;
    }
    if (ejecutada) {
        Glob_PpalGeneral.glErrorNativo = 0;
        return true;
    }

    try {
        ado::Errors &errores = conexion->errors();
        bool mostrar = mostrarErrores;
        // With 50 expected, a failure 50 stays quiet and a failure 60 is shown; -1 or no expected
        // number keeps both quiet.
        if (!mostrar && errorEsperado && *errorEsperado != -1)
            mostrar = *errorEsperado != errores.Item(0).NativeError;
        if (mostrar) {
            InformarSinFallar(conexion);
        } else {
            Glob_PpalGeneral.glErrorNativo = errores.Item(0).NativeError;
            errores.Clear();
        }
    } catch (const std::exception &) {
        // an empty error list: nothing to show or to keep
    }
    return false;
}

bool TieneOrderBy(const QString &sql)
{
    return sql.toUpper().contains(QStringLiteral("ORDER BY"));
}

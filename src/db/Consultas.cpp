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

// The report must never turn a failed query into a failure of its caller: a report that cannot
// read the error list, or whose message cannot be shown, simply ends.
void InformarSinFallar(ado::Connection *cn)
{
    try {
        InformarErrorBase(cn);
    } catch (const std::exception &) {
    }
}

bool AbrirAtrapado(ado::Recordset &rs, const QString &sql, ado::Connection &cn, const ado::Parametros &parametros)
{
    try {
        return rs.Open(sql, cn, parametros);
    } catch (const std::exception &) {
        return false;
    }
}

QString Direccion(std::int32_t descendente)
{
    return descendente != 0 ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

} // namespace

QString NombreConOwner(const QString &nombre, const QString &owner)
{
    return (owner.isEmpty() ? Glob_PpalGeneral.gsOwner : owner) + QLatin1Char('.') + nombre;
}

bool AbrirConsulta(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                   const ado::Parametros &parametros)
{
    rs = std::make_unique<ado::Recordset>();
    ado::Connection *cn = Glob_PpalGeneral.gcnConexion.get();
    if (!cn)
        return false; // no connection: nothing the report could read
    if (AbrirAtrapado(*rs, sql, *cn, parametros))
        return true;
    if (informar)
        InformarSinFallar(nullptr);
    return false;
}

QString ConsultaOrdenada(const QString &sql, const QString &orden, std::int32_t descendente)
{
    if (orden.isEmpty() || TieneOrderBy(sql))
        return sql;
    const QString base = sql + QStringLiteral(" ORDER BY ") + orden;
    if (orden.size() < 5)
        return base + QStringLiteral("  ") + Direccion(descendente);
    static const QRegularExpression conDireccion(QStringLiteral("\\s(ASC|DESC)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (conDireccion.match(orden.trimmed()).hasMatch())
        return base;
    return base + QStringLiteral("  ") + Direccion(descendente);
}

bool AbrirConsultaOrdenada(std::unique_ptr<ado::Recordset> &rs, const QString &sql, const QString &orden,
                           ado::Connection *cn, std::int32_t descendente, const ado::Parametros &parametros)
{
    ado::Connection *conexion = ConexionOPrincipal(cn);
    rs = std::make_unique<ado::Recordset>();
    if (!conexion)
        return false;
    if (AbrirAtrapado(*rs, ConsultaOrdenada(sql, orden, descendente), *conexion, parametros))
        return true;
    InformarSinFallar(conexion);
    return false;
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

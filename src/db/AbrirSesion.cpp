#include "db/AbrirSesion.h"

#include "db/Consultas.h"
#include "db/ParametrosConfig.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"

#include <exception>
#include <memory>

namespace {

constexpr std::int16_t kFaltaOwner = 47;
constexpr std::int16_t kFaltaMunicipalidad = 48;
constexpr std::int16_t kFaltaVeltoHome = 83;

void Mensaje(std::int16_t codigo)
{
    try {
        MostrarMensaje(codigo);
    } catch (const std::exception &) {
        // the catalogue has reported what it could not show
    }
}

// The database holds no empty text (Oracle reads '' as NULL): either is a value not there.
bool SinValor(const QVariant &valor) { return valor.isNull() || !valor.isValid() || valor.toString().isEmpty(); }

// contenido of a CAS parameter read from config as the session user sees it. False, after the
// message codigo, when there is no row or its value is empty; false after the database error
// when the query failed.
bool LeerCAS(const QString &nombre, std::int16_t codigo, QString &valor)
{
    std::unique_ptr<ado::Recordset> rs;
    if (!AbrirConsulta(QStringLiteral("SELECT contenido FROM config WHERE sistema='CAS' ") +
                           QStringLiteral("AND nombre_parametro='") + nombre + QLatin1Char('\''),
                       rs, true))
        return false;
    if (rs->RecordCount() < 1) {
        Mensaje(codigo);
        return false;
    }
    rs->MoveFirst();
    const QVariant v = rs->Fields(0);
    if (SinValor(v)) {
        Mensaje(codigo);
        return false;
    }
    valor = v.toString();
    return true;
}

} // namespace

bool UsuarioValido()
{
    try {
        std::unique_ptr<ado::Recordset> rs;
        if (!AbrirConsulta(QStringLiteral("SELECT COUNT(1) FROM owner_velto.USUARIOS WHERE usuario = ?"), rs, false,
                           {Glob_PpalGeneral.gsUsuario}))
            return false;
        if (rs->RecordCount() < 1)
            return false;
        rs->MoveFirst();
        bool ok = false;
        const double filas = rs->Fields(0).toDouble(&ok);
        return ok && filas == 1;
    } catch (const ado::ClientError &) {
    } catch (const std::exception &) {
    }
    return false;
}

bool AbrirSesion()
{
    auto &g = Glob_PpalGeneral;
    try {
        g.gsOwner = QStringLiteral("OWNER_VELTO");

        QVariant owner;
        if (!LeerParametroCAS(owner, QStringLiteral("OWNER_DB"), kFaltaOwner))
            return false;
        if (SinValor(owner)) {
            Mensaje(kFaltaOwner);
            return false;
        }
        const QString ownerConfig = owner.toString();

        // The function of the CONFIG owner answers the user's own owner. The owner is the
        // installation's schema name, written as a name; the values travel bound. gsOwner takes
        // an owner only once that call has worked: until then the messages of a failure (and the
        // closing one) are read from the catalogue of the default owner.
        std::unique_ptr<ado::Recordset> rs;
        if (!AbrirConsultaOrdenada(rs, QStringLiteral("SELECT ") + NombreConOwner(QStringLiteral("OwnerDeUsuario"), ownerConfig) +
                                           QStringLiteral("(?, ?) FROM dual"),
                                   QString(), nullptr, 0, {g.gsUsuario, ownerConfig}))
            return false;
        if (rs->RecordCount() < 1)
            return false;
        rs->MoveFirst();
        const QVariant ownerUsuario = rs->Fields(0);
        if (SinValor(ownerUsuario))
            return false;
        g.gsOwner = ownerUsuario.toString();

        if (!LeerCAS(QStringLiteral("MUNICIPALIDAD"), kFaltaMunicipalidad, g.gsMunicipalidad))
            return false;
        if (!LeerCAS(QStringLiteral("VELTO_HOME"), kFaltaVeltoHome, g.gsVeltoHome))
            return false;
        return true;
    } catch (const ado::ClientError &) {
    } catch (const std::exception &) {
    }
    return false;
}

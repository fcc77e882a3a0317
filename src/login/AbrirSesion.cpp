#include "login/AbrirSesion.h"

#include "db/Consultas.h"
#include "db/ParametrosConfig.h"
#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/os/InstallationSettings.h"
#include "platform/os/RegionalProfile.h"
#include "startup/Glob_PpalGeneral.h"
#include "startup/TerminarPrograma.h"

#include <QLocale>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

constexpr std::int16_t kFaltaOwner = 47;
constexpr std::int16_t kFaltaMunicipalidad = 48;
constexpr std::int16_t kFaltaVeltoHome = 83;
constexpr std::int16_t kSesionNoAbierta = 37;

template <typename Paso> void Atrapado(Paso &&paso)
{
    try {
        paso();
    } catch (const ado::ClientError &) {
    } catch (const std::exception &) {
    }
}

void Mensaje(std::int16_t codigo)
{
    Atrapado([&] { MostrarMensaje(codigo); });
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

QString Ajuste(const char *clave, const char *defecto)
{
    return QString::fromStdString(os::Setting("links", clave, defecto));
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

void ContinuarIngreso(frmLogin &login)
{
    auto &g = Glob_PpalGeneral;
    if (!UsuarioValido()) {
        g.gbConectado = false;
        Atrapado([] {
            MostrarTexto(QStringLiteral("No es un usuario válido para usar aplicaciones"), QStringLiteral("Error"));
        });
        return; // the main connection stays open until the next attempt replaces it
    }

    login.close();

    FrmInicio &principal = g.gfrmPrincipal ? *g.gfrmPrincipal : FrmInicio::Instancia();
    if (!AbrirSesion()) {
        Mensaje(kSesionNoAbierta);
        Atrapado([&] { principal.close(); });
        TerminarPrograma();
        return;
    }

    Atrapado([&] { principal.repaint(); });
    Atrapado([&] { principal.setWindowTitle(g.gsMunicipalidad); });
    Atrapado([&] { principal.EscribirPanel(1, QStringLiteral("Seleccione el sistema a usar")); });
    Atrapado([&] { principal.EscribirPanel(3, g.gsUsuario); });
    Atrapado([&] { principal.EscribirPanel(4, FechaCortaRegional(FechaServidor(false).date())); });

    struct Enlace {
        QString *propiedad;
        const char *nombre;
        const char *descripcion;
        QString defecto;
    };
    const Enlace enlaces[] = {
        {&login.sURL_VELTO, "URL_VELTO", "URL para acceder al Sitio Oficial de VELTO",
         Ajuste("url_velto", "www.velto.com.ar")},
        {&login.sURL_ZURPA, "URL_ZURPA", "URL para acceder al Sitio Oficial de ZURPA",
         Ajuste("url_zurpa", "www.zurpa.com.ar")},
        {&login.sURL_NOLFE_WEB, "URL_NOLFE_WEB", "URL para acceder al Sitio Oficial de NOLFE WEB",
         Ajuste("url_nolfe_web", "www.velto.com.ar/suitevelto")},
    };
    for (const Enlace &e : enlaces) {
        // A read that fails (already reported) leaves the link at its default host.
        *e.propiedad = e.defecto;
        Atrapado([&] {
            *e.propiedad = ObtenerParametro(QStringLiteral("CAS"), QString::fromLatin1(e.nombre), e.defecto,
                                            QString::fromUtf8(e.descripcion), QStringLiteral("N"));
        });
    }

    Atrapado([&] { principal.Get_Mensaje_Salir(); });
}

QString FormatoFechaQt(const QString &patronWindows)
{
    QString qt;
    QString literal; // text waiting to be written between quotes
    auto escribirLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Qt reads two quotes as one both inside and outside quoted text, so quotes alone are
        // written as such pairs, and any other text between quotes with its quotes doubled.
        QString doblado = literal;
        doblado.replace(QLatin1Char('\''), QStringLiteral("''"));
        if (literal.count(QLatin1Char('\'')) == literal.size())
            qt += doblado;
        else
            qt += QLatin1Char('\'') + doblado + QLatin1Char('\'');
        literal.clear();
    };

    const qsizetype n = patronWindows.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = patronWindows.at(i);
        if (c == QLatin1Char('\'') && i + 1 < n && patronWindows.at(i + 1) == QLatin1Char('\'')) {
            literal += QLatin1Char('\''); // two quotes stand for one
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // Quoted text up to the next lone quote; two quotes stand for one.
            ++i;
            while (i < n) {
                if (patronWindows.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && patronWindows.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += patronWindows.at(i++);
            }
            continue;
        }
        qsizetype largo = 1;
        while (i + largo < n && patronWindows.at(i + largo) == c)
            ++largo;
        if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
            escribirLiteral();
            qt += QString(std::min<qsizetype>(largo, 4), c);
        } else if (c == QLatin1Char('y')) {
            escribirLiteral();
            // One or two y: the year within its century; three or more: the whole year.
            qt += largo <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == QLatin1Char('g')) {
            // The era: the Gregorian calendar has one, and Qt no field for it.
        } else if (c.isLetter()) {
            literal += QString(largo, c);
        } else {
            escribirLiteral();
            qt += QString(largo, c);
        }
        i += largo;
    }
    escribirLiteral();
    return qt;
}

QString FechaCortaRegional(const QDate &fecha)
{
    const QString patron = QString::fromStdString(os::LocaleValue(os::kLocaleShortDate));
    return QLocale::system().toString(fecha, FormatoFechaQt(patron));
}

#pragma once
// Small fixture for the tests that talk to the private server: scratch accounts, the catalogue
// texts a report should show, and connecting as the login window would.

#include "MensajesVistos.h"
#include "db/Conexion.h"
#include "startup/Glob_PpalGeneral.h"
#include "support/ServidorPrueba.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace dbprueba {

// Drops the account with everything granted to it and its own schema, if any.
inline bool BorrarCuenta(const QString &usuario)
{
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(
        QStringLiteral("DROP SCHEMA IF EXISTS :\"u\" CASCADE;\n"
                       "SELECT format('DROP OWNED BY %I', :'u') WHERE EXISTS "
                       "(SELECT 1 FROM pg_roles WHERE rolname = :'u') \\gexec\n"
                       "DROP ROLE IF EXISTS :\"u\";"),
        {{QStringLiteral("u"), usuario}});
    if (!r.ok)
        qWarning().noquote() << "cannot drop account" << usuario << r.error;
    return r.ok;
}

// A login account of the suite, created afresh and dropped at the end.
class Cuenta {
public:
    Cuenta(const QString &usuario, const QString &tipeada) : usuario_(usuario), tipeada_(tipeada)
    {
        BorrarCuenta(usuario_);
        ok_ = prueba::CrearUsuario(usuario_, tipeada_);
    }
    ~Cuenta() { BorrarCuenta(usuario_); }
    Cuenta(const Cuenta &) = delete;
    Cuenta &operator=(const Cuenta &) = delete;

    bool ok() const { return ok_; }
    const QString &usuario() const { return usuario_; }
    const QString &tipeada() const { return tipeada_; }

private:
    QString usuario_;
    QString tipeada_;
    bool ok_ = false;
};

// Opens the main connection the way the login window does.
inline bool Conectar(const QString &usuario, const QString &tipeada, int tipoConexion = 0)
{
    Glob_PpalGeneral.glTipoConexion = tipoConexion;
    ConectarBase(usuario, tipeada, QStringLiteral("2:"));
    return Glob_PpalGeneral.gbConectado;
}

struct TextoCatalogo {
    QString mensaje;
    QString titulo;
};

// The row of the catalogue, read as the administrator.
inline TextoCatalogo LeerCatalogo(int codigo)
{
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(
        QStringLiteral("SELECT json_build_object('m', mensaje, 't', titulo) FROM owner_velto.errores_vb"
                       " WHERE codigo_error = CAST(:'c' AS integer);"),
        {{QStringLiteral("c"), QString::number(codigo)}});
    const QJsonObject o = QJsonDocument::fromJson(r.salida.trimmed().toUtf8()).object();
    return {o.value(QStringLiteral("m")).toString(), o.value(QStringLiteral("t")).toString()};
}

// What the catalogue shows for codigo with one parameter, or none when parametro is null.
inline MensajeVisto MensajeDeCatalogo(int codigo, const QString &parametro = {})
{
    TextoCatalogo t = LeerCatalogo(codigo);
    if (!parametro.isNull()) {
        if (!t.mensaje.contains(QLatin1Char('@')))
            t.mensaje += QStringLiteral("\r\n@");
        t.mensaje.replace(t.mensaje.indexOf(QLatin1Char('@')), 1, parametro);
    }
    return {t.mensaje, t.titulo};
}

} // namespace dbprueba

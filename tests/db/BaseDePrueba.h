#pragma once
// Small fixture for the tests that talk to the private server: scratch accounts, the catalogue
// texts a report should show, and connecting as the login window would.

#include "MensajesVistos.h"
#include "db/CadenaConexion.h"
#include "db/Conexion.h"
#include "session/Glob_PpalGeneral.h"
#include "support/ServidorPrueba.h"

#include <QTest>

namespace dbprueba {

// A login account of the suite, created afresh and dropped at the end.
using prueba::Cuenta;

// Opens the main connection the way the login window does.
inline bool Conectar(const QString &usuario, const QString &tipeada, int tipoConexion = 0)
{
    Glob_PpalGeneral.glTipoConexion = tipoConexion;
    ConectarBase(usuario, tipeada, QStringLiteral("2:"));
    return Glob_PpalGeneral.gbConectado;
}

// What the catalogue shows for codigo with one parameter, or none when parametro is null.
inline MensajeVisto MensajeDeCatalogo(int codigo, const QString &parametro = {})
{
    const prueba::TextoCatalogo t = prueba::LeerCatalogo(codigo).value_or(prueba::TextoCatalogo{});
    return {parametro.isNull() ? t.mensaje : prueba::PonerParametro(t.mensaje, parametro), t.titulo};
}

} // namespace dbprueba

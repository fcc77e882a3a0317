#pragma once
// The end-to-end tests' account named like the OS user, with the modules of the demo user.

#include "support/ServidorPrueba.h"

#include <QString>

namespace e2e {

// Its rows in USUARIOS and the demo user's menus and tasks, afresh (the login account itself
// is made by prueba::CrearUsuario).
inline prueba::ResultadoSql DarModulosDeDemo(const QString &usuario)
{
    return prueba::EjecutarSqlAdmin(QStringLiteral(R"SQL(
DELETE FROM owner_velto.usuarios WHERE usuario = :'u';
DELETE FROM owner_velto.usuario_menu WHERE usuario = :'u';
DELETE FROM owner_velto.usuario_tareas WHERE usuario = :'u';
INSERT INTO owner_velto.usuarios (usuario) VALUES (:'u');
INSERT INTO owner_velto.usuario_menu (usuario, sistema, menu)
     SELECT :'u', sistema, menu FROM owner_velto.usuario_menu WHERE usuario = 'DEMO';
INSERT INTO owner_velto.usuario_tareas (usuario, sistema, tarea, vigente)
     SELECT :'u', sistema, tarea, vigente FROM owner_velto.usuario_tareas WHERE usuario = 'DEMO';
)SQL"),
                                    {{QStringLiteral("u"), usuario}});
}

// Its rows and the login account, gone.
inline void BorrarCuentaE2E(const QString &usuario)
{
    prueba::EjecutarSqlAdmin(QStringLiteral(R"SQL(
DELETE FROM owner_velto.usuarios WHERE usuario = :'u';
DELETE FROM owner_velto.usuario_menu WHERE usuario = :'u';
DELETE FROM owner_velto.usuario_tareas WHERE usuario = :'u';
)SQL"),
                             {{QStringLiteral("u"), usuario}});
    prueba::BorrarUsuario(usuario);
}

} // namespace e2e

#pragma once
// The three reads the login window makes through the verifier account before anybody has
// logged in; the workstation check sends the same texts to test the account's rights.

#include <QString>

// Whether a database account of that name exists; bound: the name in upper case.
inline QString ConsultaCuentaExiste()
{
    return QStringLiteral("SELECT COUNT(1) FROM all_users WHERE username = ?");
}
// The server folder of the modules, read while the window loads.
inline QString ConsultaVeltoHomeVerificador()
{
    return QStringLiteral("SELECT CONTENIDO FROM OWNER_VELTO.CONFIG WHERE SISTEMA='CAS' AND NOMBRE_PARAMETRO='VELTO_HOME'");
}
// The employee number of the user typed; bound: the text of the user box.
inline QString ConsultaLegajo()
{
    return QStringLiteral("SELECT legajo FROM OWNER_VELTO.PER_USUARIO WHERE upper(usuario) = ?");
}

#pragma once
// The main and the verifier connections, and the derived database password.

#include <QString>

namespace ado {
class Connection;
}

// Opens gcnConexion with the typed credentials; the outcome is gbConectado.
void ConectarBase(const QString &usuario, const QString &password, const QString &origenDatos);
// Opens gcnVerificador with the ODBC form and no password derivation; never sets gbConectado.
void Conectarse2(const QString &login, const QString &password);
// Shows the message for a failed open and clears the connection's error list.
void MostrarErrorConexion(ado::Connection &cn);
QString ClaveBase(const QString &password);
QString InvertirCadena(const QString &texto);
// The connection string of glTipoConexion's form (0 ODBC, 1 OLE DB for Oracle), values quoted.
QString CadenaConexion(int tipoConexion, const QString &usuario, const QString &claveBase,
                       const QString &origenDatos);

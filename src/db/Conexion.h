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
// The prefix letter, the typed password and the typed password reversed.
QString ClaveBase(const QString &password);
// Characters from the last to the first (a surrogate pair stays one character).
QString InvertirCadena(const QString &texto);
// The connection string of glTipoConexion's form (1 OLE DB for Oracle, any other value ODBC),
// every value quoted by the provider's syntax so that it can add no attribute.
QString CadenaConexion(int tipoConexion, const QString &usuario, const QString &claveBase,
                       const QString &origenDatos);

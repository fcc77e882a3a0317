#pragma once
// The main and the verifier connections.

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

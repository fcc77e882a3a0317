#pragma once
// The connection strings of the two connection forms and the derived database password.

#include <QString>

// The prefix letter, the typed password and the typed password reversed.
QString ClaveBase(const QString &password);
// Characters from the last to the first (a surrogate pair stays one character).
QString InvertirCadena(const QString &texto);
// The connection string of glTipoConexion's form (1 OLE DB for Oracle, any other value ODBC),
// every value quoted by the provider's syntax so that it can add no attribute.
QString CadenaConexion(int tipoConexion, const QString &usuario, const QString &claveBase,
                       const QString &origenDatos);

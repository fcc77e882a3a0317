#pragma once
// Configuration parameters in table CONFIG, and the server's date.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

// Reads parameter nombre of system CAS; shows message codigo and returns false when missing.
// Throws ado::ClientError when the read could not be opened (already reported).
bool LeerParametroCAS(QVariant &valor, const QString &nombre, std::int16_t codigo);
// Reads parameter nombre of sistema, first creating it with its description and default when
// a description is given and it is missing. Throws ado::ClientError as above, or when the
// value is NULL. Names and systems are the program's own constants (written as literals);
// the values of a new row have their quotes doubled.
QString ObtenerParametro(const QString &sistema, const QString &nombre, const QString &defecto,
                         const QString &descripcion, const QString &modificable);
// "NULL" for the empty text; with mantener, a text already quoted or "NULL" stays as it is;
// otherwise the text between single quotes (its own quotes are not doubled).
QString LiteralSQL(const QString &texto, bool mantener);
// The server's current date; at midnight unless conHora. Throws ado::ClientError on failure.
QDateTime FechaServidor(bool conHora);

#pragma once
// Administrator SQL for the client-layer tests, through psql with the PG* environment of the
// DB tests. Values reach the SQL as psql variables (:'name' literal, :"name" identifier), so
// test values with quotes, braces or semicolons are never spliced into the text.

#include "platform/ado/Errors.h"

#include <QMap>
#include <QString>

namespace adoprueba {

struct Salida {
    bool ok = false;
    QString texto; // unaligned, tuples only
    QString error;
};

Salida Admin(const QString &sql, const QMap<QString, QString> &variables = {});

// Creates the login role nombre with password clave, or gives an existing one that password.
bool CrearCuenta(const QString &nombre, const QString &clave, QString *error = nullptr);
// CrearCuenta, then sql as the administrator with the role's name in the variable usuario
// (:"usuario"): the objects and grants that the account's tests need.
bool CrearCuentaCon(const QString &nombre, const QString &clave, const QString &sql, QString *error = nullptr);

// Every entry of an error list, one a line, for the message of a failed check.
QString Volcado(const ado::Errors &errors);

// The administrator's password, from $PGPASSFILE.
QString ClaveAdmin();

// An ODBC-provider connection string for the data source "Oracle" (values quoted).
QString CadenaOdbc(const QString &usuario, const QString &clave, const QString &extra = {});

// Runs a program; as root the PostgreSQL tools run as the account postgres.
bool ComoServidor(const QString &programa, const QStringList &argumentos, QString *salida = nullptr);
bool Ejecutar(const QString &programa, const QStringList &argumentos, QString *salida = nullptr);

} // namespace adoprueba

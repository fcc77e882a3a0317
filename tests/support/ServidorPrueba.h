#pragma once
// Test access to the private PostgreSQL server: administrator SQL through psql, user
// accounts, CONFIG parameters, catalogue messages and the installation settings the tests were
// given.
// Everything uses the PG* and VELTO_CONFIG environment that the DB tests run with.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace prueba {

// psql variables, used in the SQL as :'name' (literal) or :"name" (identifier), so that test
// values with quotes or other odd characters never have to be spliced into the text.
using VariablesSql = QMap<QString, QString>;

struct ResultadoSql {
    bool ok = false;
    QString salida; // unaligned, tuples only: one line per row, columns separated by '|'
    QString error;  // psql's messages (and a failure to start it)
    QStringList Filas() const;
};

// Runs sql as the cluster administrator, stopping at the first error.
ResultadoSql EjecutarSqlAdmin(const QString &sql, const VariablesSql &variables = {});
// Runs sql logged in as usuario with the given database password (not the typed one).
ResultadoSql EjecutarSqlComo(const QString &usuario, const QString &claveBase, const QString &sql,
                             const VariablesSql &variables = {});

// A value of the installation settings file ($VELTO_CONFIG), or fallback.
QString Ajuste(const QString &seccion, const QString &clave, const QString &fallback = {});
QString PrefijoClave();           // [database] password_prefix, "V" when missing
QString UsuarioVerificador();     // [database] verifier_user
QString ClaveVerificador();       // [database] verifier_password
// The database password of a typed one: prefix, typed, typed reversed.
QString ClaveBase(const QString &tipeada);

// Creates the login account usuario (or gives it a new password) through
// database/create_user.sh, with the prefix of the settings.
bool CrearUsuario(const QString &usuario, const QString &tipeada);
// Drops the account; true when it is gone (also when it never existed).
bool BorrarUsuario(const QString &usuario);
// Drops the account with all that hangs on it: its USUARIOS rows, a schema of its name, what
// it owns or was granted. True when that worked (also when it never existed).
bool QuitarCuenta(const QString &usuario);

// A login account of the suite for one test: made afresh, listed filasUsuarios times in
// USUARIOS, and removed (QuitarCuenta) when it goes out of scope.
class Cuenta {
public:
    Cuenta(const QString &usuario, const QString &tipeada, int filasUsuarios = 0);
    ~Cuenta();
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

// CONFIG rows, matched exactly on system and name.
bool FijarParametro(const QString &sistema, const QString &nombre, const QString &contenido);
bool BorrarParametro(const QString &sistema, const QString &nombre);
// contenido of the row; nullopt when there is no row (or the read failed). A NULL contenido
// reads as an empty text.
std::optional<QString> LeerParametro(const QString &sistema, const QString &nombre);

// A message of the catalogue (owner_velto.errores_vb), read as the administrator; nullopt
// when the row is missing or cannot be read. NULL columns read as empty texts.
struct TextoCatalogo {
    QString mensaje;
    QString titulo;
};
std::optional<TextoCatalogo> LeerCatalogo(int codigo);
// A catalogue text with its one parameter in place, as the program shows it: at the first
// "@", or on a line of its own after the text when it has none.
QString PonerParametro(QString texto, const QString &parametro);

// Keeps a CONFIG row as it is at construction and puts it back, all columns, when it goes
// out of scope: deleted when it did not exist, restored when it was changed or deleted.
class GuardaParametro {
public:
    GuardaParametro(const QString &sistema, const QString &nombre);
    ~GuardaParametro();
    GuardaParametro(const GuardaParametro &) = delete;
    GuardaParametro &operator=(const GuardaParametro &) = delete;

    bool ok() const { return ok_; } // false when the row could not be read

private:
    QString sistema_;
    QString nombre_;
    QString fila_; // the row as JSON; empty when there was none
    bool ok_ = false;
};

} // namespace prueba

#pragma once
// The workstation check for administrators: the launcher's installation looked at the way the
// launcher itself will use it, without a window. Each check gives one result with the reason
// in the administrator's words and what to do about it. No result ever holds a secret.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace diagnostico {

enum class Estado { Ok, Advertencia, Falla };

struct Resultado {
    QString id;      // stable name for monitoring tools ("settings", "log_errores_rpt")
    QString titulo;  // what was checked
    Estado estado = Estado::Ok;
    QString motivo;  // what was found
    QString remedio; // what to do; empty when nothing
};

// A user to check as the login window would: the name and the typed password.
struct Usuario {
    QString nombre;
    QString password;
};

struct Opciones {
    std::optional<Usuario> usuario;
    bool usuarioSinDatos = false; // a user was asked for, and the input did not hold one
};

// Runs every check, in order: settings file, data source and driver, verifier account and its
// three reads, the CONFIG parameters of the session opening, the server folder and each module,
// the six log folders, the local-copy folder, the temporary folder's free space, the screen (when
// the application has a real display) and, with a user, that user's login, USUARIOS row, session
// opening and modules. Messages the program's own code would show are turned into reasons.
std::vector<Resultado> Diagnosticar(const Opciones &opciones);

// 0 when no check failed, 1 otherwise.
int CodigoSalida(const std::vector<Resultado> &resultados);
// "ok", "warning" or "failed".
QString NombreEstado(Estado estado);
// One line per check: status, title, reason and, when there is one, what to do.
QString InformeTexto(const std::vector<Resultado> &resultados);
// {"ok": bool, "settings": path, "checks": [{"check", "title", "status", "reason", "action"}]}.
QByteArray InformeJson(const std::vector<Resultado> &resultados);

} // namespace diagnostico

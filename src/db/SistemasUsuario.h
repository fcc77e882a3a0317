#pragma once
// The two questions that decide a session's tiles, asked on gcnConexion with the owner gsOwner:
// which systems USUARIO_MENU assigns to the user, and whether each may be used. No window here,
// so that the workstation check asks them as the main window does.

#include <QString>
#include <QStringList>
#include <optional>

// The distinct systems of the user, in the order the database returns them (a NULL as the empty
// text); empty when none; nullopt when the read failed (already reported).
std::optional<QStringList> SistemasAsignados(const QString &usuario);
// True when UsuarioTieneTareasValidas answers the text "S"; false for any other answer and when
// it cannot be asked (a failure has been reported).
bool SistemaPermitido(const QString &usuario, const QString &sistema);

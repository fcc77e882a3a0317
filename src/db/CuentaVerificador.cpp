#include "db/CuentaVerificador.h"

#include "platform/os/InstallationSettings.h"

namespace {

QString Ajuste(const char *clave, const char *porDefecto)
{
    return QString::fromStdString(os::Setting("database", clave, porDefecto));
}

} // namespace

QString UsuarioVerificador()
{
    return Ajuste("verifier_user", "usuario_verificador");
}

QString ClaveVerificador()
{
    return Ajuste("verifier_password", "");
}

QString LetraPrefijo()
{
    // The accounts were created with one letter in front; anything else in the setting is a
    // typing slip that would make every login fail, so the documented default stands in.
    const QString letra = Ajuste("password_prefix", "V").trimmed();
    if (letra.size() == 1 && letra.at(0).isLetter())
        return letra.toUpper();
    return QStringLiteral("V");
}

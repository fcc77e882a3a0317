/*
 * Asks which systems a user has and whether one of them may be used, over gcnConexion, with the
 * values bound and the object names qualified by NombreConOwner. A caller takes the list from
 * SistemasAsignados and puts each name to SistemaPermitido. A std::exception does not leave either
 * function: it becomes nullopt in the first and false in the second.
 */
#include "db/SistemasUsuario.h"

#include "db/Consultas.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"

#include <exception>
#include <memory>

std::optional<QStringList> SistemasAsignados(const QString &usuario)
{
    try {
        std::unique_ptr<ado::Recordset> rs;
        const QString sql = QStringLiteral("SELECT DISTINCT sistema FROM ") +
                            NombreConOwner(QStringLiteral("USUARIO_MENU")) + QStringLiteral(" WHERE usuario = ?");
        if (!AbrirConsultaOrdenada(rs, sql, {}, Glob_PpalGeneral.gcnConexion.get(), 0, {QVariant(usuario)}))
            return std::nullopt;
        QStringList sistemas;
        // Having no systems is an answer, not a failure, so the list comes back empty instead of
        // nullopt.
        if (rs->RecordCount() < 1)
            return sistemas;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QVariant sistema = rs->Fields(0);
            sistemas.append(sistema.isNull() ? QString() : sistema.toString());
        }
        return sistemas;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool SistemaPermitido(const QString &usuario, const QString &sistema)
{
    try {
        std::unique_ptr<ado::Recordset> rs;
        const QString sql = QStringLiteral("SELECT ") + NombreConOwner(QStringLiteral("UsuarioTieneTareasValidas")) +
                            QStringLiteral("(?, ?) FROM DUAL");
        if (AbrirConsultaOrdenada(rs, sql, {}, Glob_PpalGeneral.gcnConexion.get(), 0,
                                  {QVariant(usuario), QVariant(sistema)}) &&
            !rs->Eof()) {
            rs->MoveFirst();
            const QVariant respuesta = rs->Fields(0);
            // A NULL, a number or a lower-case "s" denies the system.
            return respuesta.typeId() == QMetaType::QString && respuesta.toString() == u"S";
        }
    } catch (const std::exception &) {
    }
    return false;
}

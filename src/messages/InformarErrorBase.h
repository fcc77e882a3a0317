#pragma once
// Turns the database error of a failed query or statement into a message for the user.

#include "platform/ado/Recordset.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace ado {
class Connection;
}

// connection: default gcnConexion. numero: a known native number, without reading the
// connection. Clears the connection's error list after every report.
void InformarErrorBase(ado::Connection *cn = nullptr, std::optional<std::int32_t> numero = std::nullopt);
// The same report, which never turns a failed query into a failure of its caller: a report that
// cannot read the error list, or whose message cannot be shown, simply ends.
void InformarSinFallar(ado::Connection *cn = nullptr);
// Opens sql on cn (default gcnConexion). False when there is no connection or the open failed;
// a failure is reported through InformarSinFallar when informar, otherwise the connection's
// error list is left as it is. rs always holds a new recordset. Never throws.
bool AbrirConsultaInformada(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                            ado::Connection *cn = nullptr, const ado::Parametros &parametros = {});

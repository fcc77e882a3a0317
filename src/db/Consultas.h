#pragma once
// Query execution: every SQL text sent once a connection is open passes through here.
// Values typed by the user or read from the system travel as bound "?" parameters.

#include "platform/ado/Recordset.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// Opens on gcnConexion. False when it failed (reported through InformarErrorBase when informar;
// otherwise the connection's error list is left as it is). rs always holds a new recordset.
bool AbrirConsulta(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                   const ado::Parametros &parametros = {});
// Opens on cn (default gcnConexion) with the optional sort; a failure is always reported.
// Returns whether it opened (callers that follow the original let the later read fail).
bool AbrirConsultaOrdenada(std::unique_ptr<ado::Recordset> &rs, const QString &sql, const QString &orden = {},
                           ado::Connection *cn = nullptr, std::int32_t descendente = 0,
                           const ado::Parametros &parametros = {});
// The text AbrirConsultaOrdenada opens: sql with the sort appended as its rules say.
QString ConsultaOrdenada(const QString &sql, const QString &orden, std::int32_t descendente);
// Runs a statement that returns no rows on cn (default gcnConexion), with the hourglass shown.
// Success sets glErrorNativo to 0. A failure is reported when mostrarErrores, or when an
// expected number was given that is neither -1 nor the failure's own; otherwise glErrorNativo
// takes the failure's number and the error list is cleared without a message.
bool EjecutarSentencia(const QString &sql, bool mostrarErrores = true,
                       std::optional<std::int32_t> errorEsperado = std::nullopt, ado::Connection *cn = nullptr,
                       const ado::Parametros &parametros = {});
// Whether the upper-cased text holds "ORDER BY" (one blank between the words).
bool TieneOrderBy(const QString &sql);

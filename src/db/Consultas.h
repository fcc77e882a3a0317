#pragma once
// Query execution: every SQL text sent once a connection is open passes through here.

#include "platform/ado/Recordset.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

QString NombreConOwner(const QString &nombre, const QString &owner = {});
// Opens on gcnConexion. False when it failed (reported through InformarErrorBase when informar).
bool AbrirConsulta(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                   const ado::Parametros &parametros = {});
// Opens on cn (default gcnConexion) with the optional sort; a failure is always reported.
// Returns whether it opened (callers that follow the original let the later read fail).
bool AbrirConsultaOrdenada(std::unique_ptr<ado::Recordset> &rs, const QString &sql, const QString &orden = {},
                           ado::Connection *cn = nullptr, std::int32_t descendente = 0,
                           const ado::Parametros &parametros = {});
bool EjecutarSentencia(const QString &sql, bool mostrarErrores = true,
                       std::optional<std::int32_t> errorEsperado = std::nullopt, ado::Connection *cn = nullptr,
                       const ado::Parametros &parametros = {});
bool TieneOrderBy(const QString &sql);

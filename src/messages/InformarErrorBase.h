#pragma once
// Turns the database error of a failed query or statement into a message for the user.

#include <cstdint>
#include <optional>

namespace ado {
class Connection;
}

// connection: default gcnConexion. numero: a known native number, without reading the
// connection. Clears the connection's error list after every report.
void InformarErrorBase(ado::Connection *cn = nullptr, std::optional<std::int32_t> numero = std::nullopt);

#pragma once
// The Windows client's own error codes and texts, for failures the client itself reports.
// Numbers are the codes as the client shows them (signed 32-bit, decimal). The texts are those
// the users' Spanish workstations show; what the driver or the server says is passed on as it
// comes.

#include <cstdint>

namespace ado::codes {

// Errors reported by the driver or the server (the client's generic provider failure).
inline constexpr std::int32_t kProviderError = -2147467259; // 0x80004005
inline constexpr const char *kUnspecifiedText = "Error no especificado";

inline constexpr std::int32_t kProviderNotFound = -2146824582; // 0x800A0E7A
inline constexpr const char *kProviderNotFoundText =
    "No se puede encontrar el proveedor. Es posible que no esté instalado correctamente.";

inline constexpr std::int32_t kBadConnectionString = -2147217805; // 0x80040E73
inline constexpr const char *kBadConnectionStringText = "La cadena de conexión no tiene el formato correcto.";

inline constexpr std::int32_t kObjectClosed = -2146824584; // 0x800A0E78
inline constexpr const char *kObjectClosedText = "No se permite realizar esta operación si el objeto está cerrado.";

inline constexpr std::int32_t kObjectOpen = -2146824583; // 0x800A0E79
inline constexpr const char *kObjectOpenText = "No se permite realizar esta operación si el objeto está abierto.";

inline constexpr std::int32_t kInvalidConnection = -2146824579; // 0x800A0E7D
inline constexpr const char *kInvalidConnectionText =
    "No se puede usar la conexión para realizar esta operación. Está cerrada o no es válida en este contexto.";

// A value longer than the driver's call can carry (its lengths are 16-bit): refused, never cut.
inline constexpr std::int32_t kArgumentOutOfRange = -2146825287; // 0x800A0BB9
inline constexpr const char *kValueTooLongText =
    "El origen de datos, el usuario, la contraseña o la cadena de conexión supera los 32767 caracteres que "
    "admite la conexión.";

// A call given up at its bound (connection_timeout, command_timeout).
inline constexpr std::int32_t kTimeout = -2147217871; // 0x80040E31
inline constexpr const char *kTimeoutText = "Se agotó el tiempo de espera.";

inline constexpr const char *kNoCurrentRecordText = "BOF o EOF es True, o el registro actual se eliminó. La "
                                                    "operación solicitada requiere un registro actual.";
inline constexpr const char *kItemNotFoundText =
    "No se encontró el elemento en la colección que corresponde al nombre o al ordinal solicitado.";

} // namespace ado::codes

#pragma once
// The Windows client's own error codes and texts, for failures the client itself reports.
// Numbers are the codes as the client shows them (signed 32-bit, decimal).

#include <cstdint>

namespace ado::codes {

// Errors reported by the driver or the server (the client's generic provider failure).
inline constexpr std::int32_t kProviderError = -2147467259; // 0x80004005
inline constexpr const char *kUnspecifiedText = "Unspecified error";

inline constexpr std::int32_t kProviderNotFound = -2146824582; // 0x800A0E7A
inline constexpr const char *kProviderNotFoundText = "Provider cannot be found. It may not be properly installed.";

inline constexpr std::int32_t kBadConnectionString = -2147217805; // 0x80040E73
inline constexpr const char *kBadConnectionStringText =
    "The connection string is not well formed.";

inline constexpr std::int32_t kObjectClosed = -2146824584; // 0x800A0E78
inline constexpr const char *kObjectClosedText = "Operation is not allowed when the object is closed.";

inline constexpr std::int32_t kObjectOpen = -2146824583; // 0x800A0E79
inline constexpr const char *kObjectOpenText = "Operation is not allowed when the object is open.";

inline constexpr std::int32_t kInvalidConnection = -2146824579; // 0x800A0E7D
inline constexpr const char *kInvalidConnectionText =
    "The connection cannot be used to perform this operation. It is either closed or invalid in this context.";

inline constexpr const char *kNoCurrentRecordText = "Either BOF or EOF is True, or the current record has been "
                                                    "deleted. Requested operation requires a current record.";
inline constexpr const char *kItemNotFoundText =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

} // namespace ado::codes

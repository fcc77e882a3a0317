#pragma once
// Holds seven items of the user's regional settings at the program's values while it runs:
// the main window's load saves the user's values and forces the program's, the confirmed exit
// writes the saved values back.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The seven items, in the order they are always handled.
inline constexpr std::array<std::int32_t, 7> kItemsConfgRegional = {0x1F, 0x14, 0x1D, 0x0E, 0x0F, 0x17, 0x16};
// The program's values, in the same order.
inline constexpr std::array<const char *, 7> kValoresConfgRegional = {"dd/MM/yyyy", "$", "/", ".", ",", ",", "."};

// The user's values as last saved, in item order; an item never saved holds no value.
extern std::array<std::optional<QString>, 7> gsConfgRegional;

// Reads an item of the current user's locale into buffer through a 40-character buffer; the
// system writes the value and its NUL at the start and leaves the rest as it was.
void TomarConfgRegional(std::int32_t item, std::string &buffer);
// Writes an item of the current user's locale; a refused value is left as it was.
void PonerConfgRegional(std::int32_t item, const QString &valor);

void GuardarConfgRegional();
void FijarConfgRegional();
void RestaurarConfgRegional();

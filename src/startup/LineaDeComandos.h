#pragma once
// What the program answers on its standard output without starting: its usage and its version.

#include <optional>
#include <string>
#include <vector>

// "velto 7.0.1".
std::string TextoVersion();
// The usage: the arguments, the settings file and VELTO_CONFIG, the exit statuses.
std::string TextoAyuda();

// When the first argument asks for the usage (-h, --help) or the version (-V, --version), prints
// it on the standard output and gives the exit status 0; otherwise nullopt and nothing printed.
// Whatever follows such an option is not looked at.
std::optional<int> AtenderOpcionInformativa(const std::vector<std::string> &argumentos);

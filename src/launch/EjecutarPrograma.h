#pragma once
// Starting a module's executable through the shell, with the re-check of the stored
// credentials once a module has been started in this process.

#include <QString>

// The version text that ends every module's command line.
inline constexpr char16_t kVersionModulos[] = u"V.7.0.1";

// The error text for a shell result code; empty when the code counts as a successful start.
QString TextoErrorShell(int codigo);

// The modules' command line: user, password, server home folder and version, joined by single
// blanks. It carries the password: never log or show it.
QString ArmarParametros();

// Starts the program at ruta with the parameters (a reference to gsParametros, so that a value
// rebuilt here by a new login is the one handed over) in the working folder. A shell error is
// shown with the path; a start without error sets gbModuloEjecutado.
void EjecutarPrograma(const QString &ruta, QString &parametros, const QString &carpetaTrabajo);

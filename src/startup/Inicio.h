#pragma once
// The program's entry point and its workstation checks.

#include <QString>
#include <QStringList>

// Runs the start-up: refuses a second instance, checks the workstation, copies the start-up
// file named on the command line, shows the main window and, modally over it, the login
// window. Returns when the login window has closed or hidden itself, or when the start-up
// stops; a window may or may not be left open (the caller runs the event loop only if one is).
void PuntoDeEntrada();

// The program's arguments, at most maximo of them: index 0 empty, 1..n the arguments. They are
// the platform's (os::ProgramArguments): the command line text split at blanks on Windows, where
// the program gets one text; elsewhere each argument whole, as the program was given it.
QStringList ObtenerArgumentos(int maximo = 10);
// The splitting of a command line text: blanks and tabs separate; quotes are ordinary characters.
QStringList DividirArgumentos(const QString &lineaComando, int maximo = 10);

void InicializarSesion();

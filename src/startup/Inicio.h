#pragma once
// The program's entry point and its workstation checks.

#include <QString>
#include <QStringList>

// Runs the start-up: refuses a second instance, checks the workstation, copies the start-up
// file named on the command line, shows the main window and, modally over it, the login
// window. Returns when the login window has closed or hidden itself, or when the start-up
// stops; a window may or may not be left open (the caller runs the event loop only if one is).
void PuntoDeEntrada();

// The process's command line split into at most maximo arguments: index 0 empty, 1..n the
// arguments. The platform hands the arguments over already split, so they are joined with
// single blanks and split again, the way the command line text itself would be.
QStringList ObtenerArgumentos(int maximo = 10);
// The splitting itself: blanks and tabs separate; quotes are ordinary characters.
QStringList DividirArgumentos(const QString &lineaComando, int maximo = 10);

void InicializarSesion();

#pragma once
// The application's title: the product's name. The system message boxes that speak for the
// program itself carry it, and the process takes it as its application name at start-up.

#include <QString>

inline QString TituloAplicacion()
{
    return QStringLiteral("SOFTWARE VELTO");
}

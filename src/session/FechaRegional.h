#pragma once
// Dates shown in the short date form of the regional settings in force.

#include <QDate>
#include <QString>

// A short date picture of the regional settings ("dd/MM/yyyy", "d' de 'MMMM") as a Qt date
// format: day, month and year fields carried over, quoted text kept, any other letter quoted,
// the era dropped.
QString FormatoFechaQt(const QString &patronWindows);
// The date in the short date form of the regional settings in force.
QString FechaCortaRegional(const QDate &fecha);

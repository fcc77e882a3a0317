#include "session/FechaRegional.h"

#include "platform/os/RegionalProfile.h"

#include <QLocale>

#include <algorithm>

QString FormatoFechaQt(const QString &patronWindows)
{
    QString qt;
    QString literal; // text waiting to be written between quotes
    auto escribirLiteral = [&] {
        if (literal.isEmpty())
            return;
        // Qt reads two quotes as one both inside and outside quoted text, so quotes alone are
        // written as such pairs, and any other text between quotes with its quotes doubled.
        QString doblado = literal;
        doblado.replace(QLatin1Char('\''), QStringLiteral("''"));
        if (literal.count(QLatin1Char('\'')) == literal.size())
            qt += doblado;
        else
            qt += QLatin1Char('\'') + doblado + QLatin1Char('\'');
        literal.clear();
    };

    const qsizetype n = patronWindows.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = patronWindows.at(i);
        if (c == QLatin1Char('\'') && i + 1 < n && patronWindows.at(i + 1) == QLatin1Char('\'')) {
            literal += QLatin1Char('\''); // two quotes stand for one
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // Quoted text up to the next lone quote; two quotes stand for one.
            ++i;
            while (i < n) {
                if (patronWindows.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && patronWindows.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += patronWindows.at(i++);
            }
            continue;
        }
        qsizetype largo = 1;
        while (i + largo < n && patronWindows.at(i + largo) == c)
            ++largo;
        if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
            escribirLiteral();
            qt += QString(std::min<qsizetype>(largo, 4), c);
        } else if (c == QLatin1Char('y')) {
            escribirLiteral();
            // One or two y: the year within its century; three or more: the whole year.
            qt += largo <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == QLatin1Char('g')) {
            // The era: the Gregorian calendar has one, and Qt no field for it.
        } else if (c.isLetter()) {
            literal += QString(largo, c);
        } else {
            escribirLiteral();
            qt += QString(largo, c);
        }
        i += largo;
    }
    escribirLiteral();
    return qt;
}

QString FechaCortaRegional(const QDate &fecha)
{
    const QString patron = QString::fromStdString(os::LocaleValue(os::kLocaleShortDate));
    return QLocale::system().toString(fecha, FormatoFechaQt(patron));
}

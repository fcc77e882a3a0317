#pragma once
// The server's log folders: a module is started only when the workstation's user can write
// to all six subfolders of gsVeltoHome + "LogsFiles\".

#include <QString>
#include <QStringView>
#include <array>

// The subfolders, in the order they are tried.
inline constexpr std::array<QStringView, 6> kCarpetasLog{u"errores rpt", u"errores sql", u"forms",
                                                         u"seguimiento", u"sql",         u"sql rpt"};

// gsVeltoHome + "LogsFiles\" + the subfolder name; no separator is inserted after gsVeltoHome.
QString RutaCarpetaLog(const QString &carpeta);

// The subfolder's test file: its folder path followed by "\Test.log".
QString RutaPruebaLog(const QString &carpeta);

// True when every subfolder's test file could be opened for appending. Stops at the first that
// fails, so the user sees one message.
bool VerificarAccesoLogs();
// Opens (creating it empty when missing) the subfolder's "Test.log" for appending and closes it
// again. False, after telling the user which folder is not accessible, when it cannot be opened.
bool ProbarCarpetaLog(const QString &carpeta);

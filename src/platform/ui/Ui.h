#pragma once
// Small Qt helpers in place of the Windows user-interface services.

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

constexpr int kTwipsPorPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPorPixel; }
constexpr int Twips(int pixels) { return pixels * kTwipsPorPixel; }

// Installs Qt's own Spanish translations in the application, whatever the system's locale, so
// that the standard buttons and texts of Qt's dialogs speak the program's language. False when
// they are not installed (the dialogs then speak English).
bool CargarTraduccionesQt();

// A font's list of families from its first installed one on (matched as Qt matches names:
// without case, foundry aside); the whole list when none is installed, or when the first one
// found is a generic name (Serif, Sans Serif, Monospace). The face Qt picks is the
// same either way, but a missing first name costs a system-wide search for its stand-ins each
// time a font of that list is first drawn.
QStringList FamiliasDesdeLaInstalada(const QStringList &familias);

// A font's list of families without the installed ones that have fixed sizes only (a bitmap
// face such as Windows' "MS Sans Serif", which cannot follow a display scaled to 125 or 150 %):
// the next face of the list, a scalable one, stands in. Families not installed stay.
QStringList SinCarasDeMapaDeBits(const QStringList &familias);

// The primary screen's size in pixels.
QSize TamanoPantalla();

// The application-wide mouse pointer: one value at a time. Default removes the override;
// RelojArena is the wait cursor, Prohibido the no-entry one, Mano the hand picture.
enum class Puntero { Default, RelojArena, Prohibido, Mano };
void FijarPuntero(Puntero p);
Puntero PunteroActual();

// Windows message-box answer codes.
enum Respuesta : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// Windows message-box style bits: buttons 0..5, icons 16/32/48/64, default button 0/256/512;
// other bits are ignored and an unknown button code shows OK alone. Shows the system message
// box modally and returns the answer code. helpFile, when not empty, adds a Help button that
// opens the file and leaves the box open.
int MessageBoxSistema(const QString &texto, const QString &titulo, int estilo, const QString &helpFile = {},
                      QWidget *owner = nullptr);

// Test seam: while a responder is set, no box is shown; each is handed to the responder,
// whose result is the answer. An empty function shows real boxes again.
struct MessageBoxMostrado {
    QString texto;
    QString titulo;
    int estilo = 0;
    QString helpFile;
};
void ResponderMessageBoxEnTests(std::function<int(const MessageBoxMostrado &)> responder);
// The answer code of the first button a style shows (IDOK for an OK box).
int PrimeraRespuesta(int estilo);

} // namespace ui

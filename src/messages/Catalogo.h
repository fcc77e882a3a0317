#pragma once
// The message catalogue (table ERRORES_VB) and plain text messages, shown in frmMsgBox.

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

// Shows a text and a title as an error with one "Aceptar" button; returns the answer code.
std::int16_t MostrarTexto(const QString &texto, const QString &titulo);
// Shows catalogue message codigo; returns the answer code, or -1 when it is not shown.
// Each "@" of the text takes the next parameter's text form; a text without "@" given
// parameters gets a line break and one "@" first. No parameters (an empty list) differs from
// one empty parameter.
// Throws ado::ClientError when the catalogue cannot be read (the failure has been reported
// already) or its row cannot be shown (NULL text, title or number, a number beyond 16 bits).
std::int16_t MostrarMensaje(std::int16_t codigo);
std::int16_t MostrarMensaje(std::int16_t codigo, const QVariantList &parametros);

// A message as MostrarTexto and MostrarMensaje would show it (codigo 0 for a plain text).
struct MensajeMostrado {
    QString texto;
    QString titulo;
    std::int16_t codigo = 0;
};
// While a receiver is set, messages go to it instead of the message box window, and its result
// is the answer. A program without windows (the workstation check) turns the program's own
// messages into its report this way. An empty function shows the window again.
void DesviarMensajes(std::function<std::int16_t(const MensajeMostrado &)> receptor);

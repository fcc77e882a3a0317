#pragma once
// The message catalogue (table ERRORES_VB) and plain text messages, shown in frmMsgBox.

#include <QString>
#include <QVariantList>
#include <cstdint>

// Shows a text and a title as an error with one "Aceptar" button; returns the answer code.
std::int16_t MostrarTexto(const QString &texto, const QString &titulo);
// Shows catalogue message codigo; returns the answer code, or -1 when it is not shown.
// A call with no parameters differs from a call with one empty parameter.
std::int16_t MostrarMensaje(std::int16_t codigo);
std::int16_t MostrarMensaje(std::int16_t codigo, const QVariantList &parametros);

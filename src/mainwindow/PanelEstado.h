#pragma once
// A panel of the main window's status bar: a label whose text screen readers read together
// with what the panel holds ("Usuario", "Fecha", ...), that name being no part of the picture.

#include <QLabel>

class PanelEstado : public QLabel {
    Q_OBJECT
public:
    // nombre: the object name ("Panel3"); accesible: what the panel holds, as read.
    PanelEstado(const QString &nombre, const QString &accesible, QWidget *padre);
    // Shows the text and tells assistive technology that it changed.
    void FijarTexto(const QString &texto);
};

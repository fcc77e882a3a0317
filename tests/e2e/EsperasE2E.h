#pragma once
// Conditions the end-to-end tests wait for, written once for all of them.

#include "e2e/VeltoReal.h"

#include <QtTest>

namespace e2e {

// A message box (the program's own, or the system one) with this title.
inline const Ventana *CajaVisible(const Estado &e, const QString &titulo) {
    for (const Ventana &v : e.ventanas)
        if ((v.nombre == QLatin1String("frmMsgBox") || v.clase == QLatin1String("QMessageBox")) && v.titulo == titulo)
            return &v;
    return nullptr;
}

inline bool HayCaja(const Estado &e) {
    for (const Ventana &v : e.ventanas)
        if (v.nombre == QLatin1String("frmMsgBox") || v.clase == QLatin1String("QMessageBox"))
            return true;
    return false;
}

inline QString TextoControl(const Ventana *v, const QString &nombre) {
    const Control *c = v != nullptr ? v->Buscar(nombre) : nullptr;
    return c != nullptr ? c->texto : QStringLiteral("<no %1>").arg(nombre);
}

// The text a box shows: the program's box keeps it in TextoMensaje, the system's in its label.
inline QString TextoCaja(const Ventana &v) {
    if (const Control *c = v.Buscar(QStringLiteral("TextoMensaje")))
        return c->texto;
    if (const Control *c = v.Buscar(QStringLiteral("qt_msgbox_label")))
        return c->texto;
    return {};
}

// The login window, active, its timer done, no box over it.
inline bool LoginListo(const Estado &e) {
    const Ventana *login = e.Buscar(QStringLiteral("frmLogin"));
    return login != nullptr && login->activa && !HayCaja(e) && login->Buscar(QStringLiteral("textLoginName")) &&
           login->Buscar(QStringLiteral("textLoginName"))->habilitado;
}

// The main window after its first activation: status bar shown, the tiles prepared (the
// overlay of some module has its picture). The program activates its main window itself once
// the login window has closed; the test display has no window manager that would.
inline bool PrincipalListo(const Estado &e) {
    const Ventana *p = e.Buscar(QStringLiteral("FrmInicio"));
    if (p == nullptr || e.Buscar(QStringLiteral("frmLogin")) != nullptr || HayCaja(e))
        return false;
    const Control *barra = p->Buscar(QStringLiteral("StatusBar1"));
    if (barra == nullptr || !barra->visible)
        return false;
    for (const Control &c : p->controles)
        if (c.nombre.startsWith(QLatin1String("Img")) && c.nombre.size() == 6 && !c.recurso.isEmpty())
            return true;
    return false;
}

// A short summary of a state for failure messages.
inline QString Resumen(const Estado &e) {
    QStringList partes;
    for (const Ventana &v : e.ventanas) {
        QString linea = QStringLiteral("%1[%2] \"%3\"%4")
                            .arg(v.nombre, v.clase, v.titulo, v.activa ? QStringLiteral(" active") : QString());
        const QString texto = TextoCaja(v);
        if (!texto.isEmpty())
            linea += QStringLiteral(" text \"%1\"").arg(texto);
        partes << linea;
    }
    partes << QStringLiteral("focus %1").arg(e.foco);
    return partes.join(QStringLiteral("; "));
}

} // namespace e2e

#pragma once
// Small aids for the main window's tests: its controls by name, real mouse movement and clicks
// through the window system, a second window to take the activation away, and the answers to
// the message boxes it shows.

#include "launch/TablaModulos.h"
#include "mainwindow/ControlesInicio.h"
#include "mainwindow/FrmInicio.h"
#include "mainwindow/ZonaActiva.h"
#include "messages/frmMsgBox.h"
#include "platform/os/RegionalProfile.h"
#include "platform/ui/Ui.h"
#include "session/Func_VeltoAPI.h"
#include "session/Glob_PpalGeneral.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace vprueba {

inline FrmInicio &Ventana() {
    return FrmInicio::Instancia();
}

inline QWidget *Control(const QString &nombre) {
    return Ventana().findChild<QWidget *>(nombre);
}

inline ImagenSuperpuesta *Superpuesta(const QString &nombre) {
    return Ventana().findChild<ImagenSuperpuesta *>(nombre);
}

// Shown over its background (the window itself may be closed by a test).
inline bool Visible(const QString &nombre) {
    QWidget *w = Control(nombre);
    return w && w->isVisibleTo(Control(QStringLiteral("PicFondo")));
}

// The overlays visible over the background, tiles and links, in object-name order.
inline QStringList SuperpuestasVisibles() {
    QStringList visibles;
    for (ImagenSuperpuesta *i : Ventana().findChildren<ImagenSuperpuesta *>())
        if (i->isVisibleTo(Control(QStringLiteral("PicFondo"))))
            visibles.append(i->objectName());
    visibles.sort();
    return visibles;
}

// A point of the control, in the window's coordinates (its centre by default).
inline QPoint Punto(const QString &nombre, QPoint dentro = QPoint(-1, -1)) {
    QWidget *w = Control(nombre);
    Q_ASSERT(w);
    const QPoint local = dentro == QPoint(-1, -1) ? w->rect().center() : dentro;
    return w->mapTo(&Ventana(), local);
}

// Real mouse input through the window system: the widget under the point receives it.
inline void Mover(QPoint enVentana) {
    QTest::mouseMove(Ventana().windowHandle(), enVentana);
}
inline void Clic(QPoint enVentana) {
    Mover(enVentana);
    QTest::mouseClick(Ventana().windowHandle(), Qt::LeftButton, Qt::NoModifier, enVentana);
}

// A spot of the tile area away from every hot spot, and one of the bare artwork.
inline QPoint PuntoAreaModulos() {
    return Punto(QStringLiteral("Lbl_MODULOS"), QPoint(10, 10));
}
inline QPoint PuntoFondo() {
    return Punto(QStringLiteral("PicFondo"), QPoint(200, 250));
}

// Every tile back to its state before the permissions are read.
inline void ReiniciarModulos() {
    for (const FilaModulo &m : TablaModulos()) {
        Ventana().*PermisoModulo(m) = false;
        ImagenSuperpuesta *i = Superpuesta(m.imagen.toString());
        i->FijarImagen(QString());
        i->hide();
        if (auto *zona = Ventana().findChild<ZonaActiva *>(m.etiqueta.toString()))
            zona->FijarEstado(ZonaActiva::Estado::SinAsignar);
    }
    for (const char *enlace : {"ImgURLVELTO", "ImgURLZURPA", "ImgURLNOLFE"}) {
        ImagenSuperpuesta *i = Superpuesta(QString::fromLatin1(enlace));
        i->FijarImagen(QString());
        i->hide();
    }
}

// The window as every test starts with it: the tiles before the permissions are read, the
// exit question on, on screen, and the program's regional values in place.
inline void PrepararVentana() {
    Glob_PpalGeneral.gfrmPrincipal = &Ventana(); // as the program's entry sets it
    ReiniciarModulos();
    Ventana().mostrar_salir = true;
    if (!Ventana().isVisible()) {
        Ventana().Mostrar();
        QVERIFY(QTest::qWaitForWindowExposed(&Ventana()));
    }
    FijarConfgRegional();
}

// A server folder that does not exist, so a launch stops at the log-folder check with its
// message, then the exit question (text "¿Salir?", Yes/No, question icon).
inline void PrepararServidorInexistente() {
    EstadoSesion &g = Glob_PpalGeneral;
    g.gsVeltoHome = QDir::tempPath() + QStringLiteral("/no hay servidor/");
    g.gsMsgSalirTexto = QStringLiteral("¿Salir?");
    g.giMsgSalirBoton = 4;
    g.giMsgSalirTipoVentana = 32;
}

struct EstadoModulo {
    bool permiso = false;
    QString recurso;
    bool visible = false;
};

inline EstadoModulo Estado(const FilaModulo &m) {
    ImagenSuperpuesta *i = Superpuesta(m.imagen.toString());
    return {Ventana().*PermisoModulo(m), i->Recurso(), Visible(m.imagen.toString())};
}

inline bool operator==(const EstadoModulo &a, const EstadoModulo &b) {
    return a.permiso == b.permiso && a.recurso == b.recurso && a.visible == b.visible;
}

inline char *toString(const EstadoModulo &e) {
    return QTest::toString(QStringLiteral("permiso=%1 recurso=\"%2\" visible=%3")
                               .arg(e.permiso ? "sí" : "no", e.recurso, e.visible ? "sí" : "no"));
}

// The three states a tile can end in.
inline EstadoModulo Permitido(const QString &codigo) {
    return {true, QStringLiteral(":/velto/modulos/") + codigo + QStringLiteral(".svg"), false};
}
inline EstadoModulo Gris(const QString &codigo) {
    return {false, QStringLiteral(":/velto/modulos/") + codigo + QStringLiteral("_gris.svg"), true};
}
inline EstadoModulo SinAsignar() {
    return {false, QString(), false};
}

// Counts the activations a window receives.
class ContadorActivaciones : public QObject {
public:
    int vistas = 0;

protected:
    bool eventFilter(QObject *, QEvent *evento) override {
        if (evento->type() == QEvent::WindowActivate)
            ++vistas;
        return false;
    }
};

// Takes the activation away from the main window and gives it back, as when the user comes
// back from another window. True once the main window has been activated (what the activation
// then does may take the activation away again, or close the window).
inline bool Reactivar() {
    static QWidget *otra = [] {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("OtraVentana"));
        w->resize(100, 100);
        return w;
    }();
    otra->show();
    otra->activateWindow();
    if (!QTest::qWaitFor([] { return otra->isActiveWindow(); }))
        return false;
    ContadorActivaciones contador;
    Ventana().installEventFilter(&contador);
    otra->hide();
    Ventana().activateWindow();
    const bool activada = QTest::qWaitFor([&] { return contador.vistas > 0; });
    Ventana().removeEventFilter(&contador);
    return activada;
}

// What the program's own message box and the system message box showed.
class Cajas {
public:
    Cajas() {
        frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) {
            propias.append(caja.Mensaje);
            if (alMostrarPropia)
                alMostrarPropia();
        });
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            sistema.append(m);
            return respuesta;
        });
    }
    ~Cajas() {
        frmMsgBox::ResponderEnTests(nullptr);
        ui::ResponderMessageBoxEnTests(nullptr);
    }
    Cajas(const Cajas &) = delete;
    Cajas &operator=(const Cajas &) = delete;

    void Limpiar() {
        propias.clear();
        sistema.clear();
        alMostrarPropia = nullptr;
    }

    QStringList propias;                   // texts of the program's own message box
    QList<ui::MessageBoxMostrado> sistema; // system message boxes
    int respuesta = ui::IDNO;              // the answer given to each system box
    std::function<void()> alMostrarPropia; // runs while an own box is on screen
};

// The seven regional items as the user's profile holds them now.
inline QStringList ValoresRegionales() {
    QStringList valores;
    for (std::int32_t item : kItemsConfgRegional)
        valores.append(QString::fromStdString(os::LocaleValue(item)));
    return valores;
}

inline QStringList ValoresDelPrograma() {
    QStringList valores;
    for (const char *v : kValoresConfgRegional)
        valores.append(QString::fromUtf8(v));
    return valores;
}

// A user's own values, none of them the program's, written to the profile before the load.
inline QStringList ValoresDelUsuario() {
    return {QStringLiteral("yyyy-MM-dd"), QStringLiteral("€"), QStringLiteral("-"), QStringLiteral(","),
            QStringLiteral(" "),          QStringLiteral("."), QStringLiteral(",")};
}

inline bool EscribirValoresDelUsuario() {
    const QStringList valores = ValoresDelUsuario();
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        if (!os::SetLocaleInfoA(os::kLocaleUserDefault, kItemsConfgRegional[i],
                                valores[static_cast<qsizetype>(i)].toStdString().c_str()))
            return false;
    return true;
}

} // namespace vprueba

// The main window without a mouse: the focus order of tiles and links, the highlight and focus
// ring that follow it, Enter and Space taking the click's own path, the hover rules winning over
// the keyboard, and what assistive technology is told about every control. No server needed.

#include "VentanaPrueba.h"

#include "launch/RutaNativa.h"
#include "login/frmLogin.h"
#include "mainwindow/ZonaActiva.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"

#include <QAccessible>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>

using namespace vprueba;

namespace {

struct Pulsacion {
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores = Qt::NoModifier;
};
using Pulsaciones = QList<Pulsacion>;

QString Enfocado()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<nadie>");
}

// A key typed into the window, as the window system hands it to the focused control.
void Pulsar(const Pulsacion &p, bool repetida = false)
{
    QWidget *destino = QApplication::focusWidget() ? QApplication::focusWidget() : &Ventana();
    QKeyEvent baja(QEvent::KeyPress, p.tecla, p.modificadores, QString(), repetida);
    QApplication::sendEvent(destino, &baja);
    QKeyEvent sube(QEvent::KeyRelease, p.tecla, p.modificadores, QString(), repetida);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : destino, &sube);
}

QWidget *Marco()
{
    return Ventana().findChild<QWidget *>(QStringLiteral("MarcoFoco"));
}

// The ring surrounds the overlay's picture: its rectangle, in the window, lies inside the ring
// with a few pixels to spare on every side.
bool MarcoRodea(const QString &imagen)
{
    QWidget *marco = Marco();
    QWidget *img = Control(imagen);
    if (!marco || !img || !marco->isVisible())
        return false;
    const QRect dibujo(img->mapTo(&Ventana(), QPoint(0, 0)), img->size());
    const QRect anillo = marco->geometry();
    return anillo.contains(dibujo) && anillo.adjusted(6, 6, -6, -6).width() < dibujo.width();
}

QAccessibleInterface *Accesible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

} // namespace

Q_DECLARE_METATYPE(Pulsaciones)

class TestTeclado : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ordenDelFoco_data();
    void ordenDelFoco();
    void focoMuestraResaltadoYMarco_data();
    void focoMuestraResaltadoYMarco();
    void elRatonMandaCuandoSeMueve();
    void alActivarseLaVentanaNoEnfocaUnModulo();
    void teclaComoClic_data();
    void teclaComoClic();
    void enlacePorTeclado();
    void accesibles_data();
    void accesibles();
    void cajasDelLogin();

private:
    void PrepararEstados();
    void PrepararLanzamientoFallido();

    std::unique_ptr<Cajas> cajas_;
    QStringList direcciones_;
};

void TestTeclado::initTestCase()
{
    FijarTerminacionEnTests([] {});
    FijarAperturaDireccionEnTests([this](const QString &d) { direcciones_.append(d); });
    cajas_ = std::make_unique<Cajas>();
    QVERIFY(EscribirValoresDelUsuario());
    Ventana().Mostrar();
    Ventana().StatusBar1()->show();
    QVERIFY(QTest::qWaitForWindowExposed(&Ventana()));
    Ventana().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Ventana()));
}

void TestTeclado::init()
{
    cajas_->Limpiar();
    cajas_->respuesta = ui::IDNO;
    direcciones_.clear();
    Glob_PpalGeneral.gbPrimeraVez = false;
    Glob_PpalGeneral.gbConectado = false;
    PrepararVentana();
    // A message box of the previous case may have taken the activation.
    Ventana().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Ventana()));
    Mover(PuntoFondo());
    ui::FijarPuntero(ui::Puntero::Default);
    Ventana().setFocus(Qt::OtherFocusReason);
    PrepararEstados();
}

void TestTeclado::cleanupTestCase()
{
    cajas_.reset();
    FijarAperturaDireccionEnTests(nullptr);
    FijarTerminacionEnTests(nullptr);
}

// PRE, CTA and TES permitted, CRE assigned but refused, the rest not assigned.
void TestTeclado::PrepararEstados()
{
    Ventana().PrepararModulo(QStringLiteral("Presupuesto"), true);
    Ventana().PrepararModulo(QStringLiteral("Crédito Público"), false);
    Ventana().PrepararModulo(QStringLiteral("Contabilidad"), true);
    Ventana().PrepararModulo(QStringLiteral("Tesorería"), true);
}

// A launch that stops at the log-folder check: its message, then the exit question (No).
void TestTeclado::PrepararLanzamientoFallido()
{
    PrepararServidorInexistente();
    cajas_->respuesta = ui::IDNO;
}

// Starting with the focus on the window itself: only permitted tiles and the links take it,
// tiles in row order, then the links; the arrows stay within their group and stop at its ends;
// from the window itself Down enters the tiles at the top and Up at the bottom.
void TestTeclado::ordenDelFoco_data()
{
    QTest::addColumn<Pulsaciones>("teclas");
    QTest::addColumn<QStringList>("focos"); // after each key
    const Pulsacion tab{Qt::Key_Tab}, atras{Qt::Key_Backtab, Qt::ShiftModifier}, abajo{Qt::Key_Down},
        arriba{Qt::Key_Up}, derecha{Qt::Key_Right}, izquierda{Qt::Key_Left};
    QTest::newRow("Tab") << Pulsaciones{tab, tab, tab, tab, tab, tab, tab}
                         << QStringList{"lblPRE",      "lblCTA",      "lblTES", "lblURLVELTO",
                                        "lblURLZURPA", "lblURLNOLFE", "lblPRE"};
    QTest::newRow("Shift+Tab") << Pulsaciones{atras, atras, atras, atras}
                               << QStringList{"lblURLNOLFE", "lblURLZURPA", "lblURLVELTO", "lblTES"};
    QTest::newRow("flechas en los módulos")
        << Pulsaciones{tab, abajo, abajo, abajo, arriba, arriba, arriba, derecha}
        << QStringList{"lblPRE", "lblCTA", "lblTES", "lblTES", "lblCTA", "lblPRE", "lblPRE", "lblPRE"};
    QTest::newRow("flechas desde la ventana") << Pulsaciones{abajo} << QStringList{"lblPRE"};
    QTest::newRow("flecha arriba desde la ventana") << Pulsaciones{arriba, arriba} << QStringList{"lblTES", "lblCTA"};
    QTest::newRow("flechas en los enlaces")
        << Pulsaciones{atras, atras, atras, derecha, derecha, derecha, izquierda, abajo}
        << QStringList{"lblURLNOLFE", "lblURLZURPA", "lblURLVELTO", "lblURLZURPA",
                       "lblURLNOLFE", "lblURLNOLFE", "lblURLZURPA", "lblURLZURPA"};
}

void TestTeclado::ordenDelFoco()
{
    QFETCH(Pulsaciones, teclas);
    QFETCH(QStringList, focos);
    QStringList vistos;
    for (const Pulsacion &p : teclas) {
        Pulsar(p);
        vistos << Enfocado();
    }
    QCOMPARE(vistos, focos);
    // Moving the focus starts nothing.
    QVERIFY(cajas_->propias.isEmpty());
    QVERIFY(cajas_->sistema.isEmpty());
    QVERIFY(direcciones_.isEmpty());
}

// The focused control shows the picture its hover shows, alone, with the ring around it; the
// mouse pointer is the mouse's business and stays as it was.
void TestTeclado::focoMuestraResaltadoYMarco_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("imagen");
    QTest::addColumn<QString>("recurso");
    QTest::newRow("módulo") << 2 << "ImgCTA"
                            << ":/velto/modulos/CTA.svg";
    QTest::newRow("enlace") << 5 << "ImgURLZURPA"
                            << ":/velto/links/zurpa.svg";
}

void TestTeclado::focoMuestraResaltadoYMarco()
{
    QFETCH(int, tabs);
    QFETCH(QString, imagen);
    QFETCH(QString, recurso);
    QVERIFY(!Marco()->isVisible());
    ui::FijarPuntero(ui::Puntero::RelojArena);
    for (int i = 0; i < tabs; ++i)
        Pulsar({Qt::Key_Tab});
    QCOMPARE(SuperpuestasVisibles(), QStringList{imagen});
    QCOMPARE(Superpuesta(imagen)->Recurso(), recurso);
    QVERIFY(MarcoRodea(imagen));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::RelojArena);
    // Back on the window itself, no ring is left behind.
    Ventana().setFocus(Qt::OtherFocusReason);
    QVERIFY(!Marco()->isVisible());
}

// The focus on PRE, then the mouse over CTA: the hover highlights CTA and sets the hand as ever;
// the focus and its ring stay on PRE, and the ring takes no mouse movement from what lies below.
void TestTeclado::elRatonMandaCuandoSeMueve()
{
    Pulsar({Qt::Key_Tab});
    QCOMPARE(Enfocado(), QStringLiteral("lblPRE"));
    Mover(Punto(QStringLiteral("lblCTA")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCTA"});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Mano);
    QCOMPARE(Enfocado(), QStringLiteral("lblPRE"));
    QVERIFY(MarcoRodea(QStringLiteral("ImgPRE")));

    // The ring's own pixels, just above PRE's picture, still reach the tile area below.
    const QRect anillo = Marco()->geometry();
    Mover(QPoint(anillo.center().x(), anillo.top() + 1));
    QCOMPARE(SuperpuestasVisibles(), QStringList{});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    // The greyed tile comes back only under the mouse, as before.
    Mover(Punto(QStringLiteral("lblCRE")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCRE"});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Prohibido);
}

// Coming back to the window puts no unseen focus on a tile: Enter then starts nothing. A tile
// that had the focus gets it back, with its ring, but the highlight stays where the mouse left it.
void TestTeclado::alActivarseLaVentanaNoEnfocaUnModulo()
{
    QVERIFY(Reactivar());
    QCOMPARE(QApplication::focusWidget(), &Ventana());
    Pulsar({Qt::Key_Return});
    QVERIFY(cajas_->propias.isEmpty());
    QVERIFY(cajas_->sistema.isEmpty());
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCRE"});

    Pulsar({Qt::Key_Tab});
    Mover(Punto(QStringLiteral("lblTES")));
    QVERIFY(Reactivar());
    QCOMPARE(Enfocado(), QStringLiteral("lblPRE"));
    QVERIFY(MarcoRodea(QStringLiteral("ImgPRE")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgTES"});
}

// Enter, the keypad's Enter, Space and the screen reader's press take the click's path: for
// PRE the log folders are checked, found missing, reported, and the window asks to close.
// A key held down starts once.
void TestTeclado::teclaComoClic_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("Enter") << "Return";
    QTest::newRow("Enter del teclado numérico") << "Enter";
    QTest::newRow("espacio") << "Space";
    QTest::newRow("Enter mantenido") << "repetido";
    QTest::newRow("lector de pantalla") << "press";
}

void TestTeclado::teclaComoClic()
{
    QFETCH(QString, como);
    PrepararLanzamientoFallido();
    Pulsar({Qt::Key_Tab});
    QCOMPARE(Enfocado(), QStringLiteral("lblPRE"));
    if (como == u"Return")
        Pulsar({Qt::Key_Return});
    else if (como == u"Enter")
        Pulsar({Qt::Key_Enter, Qt::KeypadModifier});
    else if (como == u"Space")
        Pulsar({Qt::Key_Space});
    else if (como == u"repetido") {
        Pulsar({Qt::Key_Return});
        Pulsar({Qt::Key_Return}, true);
        Pulsar({Qt::Key_Return}, true);
    } else {
        QAccessibleInterface *i = Accesible(Control(QStringLiteral("lblPRE")));
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    QTRY_COMPARE(cajas_->propias.size(), 1);
    QVERIFY2(cajas_->propias[0].startsWith(
                 QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                 TextoDeRuta(RutaNativa(Glob_PpalGeneral.gsVeltoHome + QStringLiteral("LogsFiles\\errores rpt")))),
             qPrintable(cajas_->propias[0]));
    QCOMPARE(cajas_->sistema.size(), 1);
    QCOMPARE(cajas_->sistema[0].texto, QStringLiteral("¿Salir?"));
    QVERIFY(Ventana().isVisible());
}

// A link opens its address by Enter as by the click; the product site's highlight goes away,
// the others' stays, as after a click.
void TestTeclado::enlacePorTeclado()
{
    frmLogin &login = frmLogin::Instancia();
    login.sURL_VELTO = QStringLiteral("www.velto.com.ar");
    login.sURL_ZURPA = QStringLiteral("www.zurpa.com.ar");
    for (int i = 0; i < 4; ++i)
        Pulsar({Qt::Key_Tab});
    QCOMPARE(Enfocado(), QStringLiteral("lblURLVELTO"));
    Pulsar({Qt::Key_Return});
    QCOMPARE(direcciones_, QStringList{"https://www.velto.com.ar/"});
    QVERIFY(!Visible(QStringLiteral("ImgURLVELTO")));
    Pulsar({Qt::Key_Right});
    Pulsar({Qt::Key_Space});
    QCOMPARE(direcciones_, (QStringList{"https://www.velto.com.ar/", "https://www.zurpa.com.ar/"}));
    QVERIFY(Visible(QStringLiteral("ImgURLZURPA")));
    QVERIFY(cajas_->propias.isEmpty());
}

// What a screen reader is told, control by control.
void TestTeclado::accesibles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("rol");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("estados"); // d disabled, i invisible, f focusable
    QTest::addColumn<bool>("pulsable");
    QTest::newRow("permitido") << "lblPRE" << int(QAccessible::Button) << "Presupuesto"
                               << ""
                               << "f" << true;
    QTest::newRow("nombre con acento") << "lblTES" << int(QAccessible::Button) << "Tesorería"
                                       << ""
                                       << "f" << true;
    QTest::newRow("gris") << "lblCRE" << int(QAccessible::Button) << "Crédito Público"
                          << "No permitido"
                          << "d" << false;
    QTest::newRow("sin asignar") << "lblBIE" << int(QAccessible::Client) << ""
                                 << ""
                                 << "i" << false;
    QTest::newRow("sitio del producto") << "lblURLVELTO" << int(QAccessible::Link) << "VELTO"
                                        << "https://www.velto.com.ar/"
                                        << "f" << true;
    QTest::newRow("Nolfe") << "lblURLNOLFE" << int(QAccessible::Link) << "Nolfe"
                           << "https://www.velto.com.ar/suitevelto/"
                           << "f" << true;
}

void TestTeclado::accesibles()
{
    QFETCH(QString, control);
    QFETCH(int, rol);
    QFETCH(QString, nombre);
    QFETCH(QString, descripcion);
    QFETCH(QString, estados);
    QFETCH(bool, pulsable);
    frmLogin::Instancia().sURL_VELTO = QStringLiteral("www.velto.com.ar");
    frmLogin::Instancia().sURL_NOLFE_WEB = QStringLiteral("www.velto.com.ar/suitevelto");
    QAccessibleInterface *i = Accesible(Control(control));
    QVERIFY(i);
    QCOMPARE(int(i->role()), rol);
    QCOMPARE(i->text(QAccessible::Name), nombre);
    QCOMPARE(i->text(QAccessible::Description), descripcion);
    const QAccessible::State s = i->state();
    QString vistos;
    if (s.disabled)
        vistos += u'd';
    if (s.invisible)
        vistos += u'i';
    if (s.focusable)
        vistos += u'f';
    QCOMPARE(vistos, estados);
    const QStringList acciones = i->actionInterface()->actionNames();
    QCOMPARE(acciones.contains(QAccessibleActionInterface::pressAction()), pulsable);

    // Asked to press anyway, a control that is not permitted does what its click does: nothing.
    PrepararLanzamientoFallido();
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents(); // the press is carried out from the event loop
    if (!pulsable) {
        QVERIFY(cajas_->propias.isEmpty());
        QVERIFY(cajas_->sistema.isEmpty());
        QVERIFY(direcciones_.isEmpty());
    }
}

// The login boxes are named by their labels; the password box is a password field whose
// typed text is never handed out.
void TestTeclado::cajasDelLogin()
{
    frmLogin &login = frmLogin::Instancia();
    QAccessibleInterface *usuario = Accesible(login.textLoginName());
    QAccessibleInterface *clave = Accesible(login.textPassword());
    QCOMPARE(usuario->text(QAccessible::Name), QStringLiteral("Usuario"));
    QCOMPARE(clave->text(QAccessible::Name), QStringLiteral("Contraseña"));
    QVERIFY(!usuario->state().passwordEdit);
    QVERIFY(clave->state().passwordEdit);
    QCOMPARE(login.lblLabels(0)->buddy(), login.textLoginName());
    QCOMPARE(login.lblLabels(1)->buddy(), login.textPassword());
    // The labels keep their captions on screen.
    QCOMPARE(login.lblLabels(0)->text(), QStringLiteral("Usuario: "));
    QCOMPARE(login.lblLabels(1)->text(), QStringLiteral("Contraseña: "));

    login.textPassword()->setText(QStringLiteral("SECRETO"));
    QVERIFY(!clave->text(QAccessible::Value).contains(QStringLiteral("SECRETO")));
    QVERIFY(!clave->textInterface() ||
            !clave->textInterface()->text(0, clave->textInterface()->characterCount()).contains(u"SECRETO"));
    login.textPassword()->clear();
}

QTEST_MAIN(TestTeclado)
#include "tst_teclado.moc"

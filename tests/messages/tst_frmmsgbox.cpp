// The message box window: button sets, default button, own captions, icon, layout, tool tip,
// clipboard and mouse pointer. No server needed.

#include "messages/frmMsgBox.h"
#include "platform/ui/Ui.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Shows the one shared frmMsgBox again and again and checks how it looks and what it answers. A
// test fills the properties with Preparar, then calls Mostrar, which runs the test's action while
// the window is on screen, returns the answer and unloads the window. Inside that action Mirar
// copies the visible state into a Vista, which stays valid after the unload. CajasSistema answers
// and records the system message boxes, whose title is the application name given here. The
// window, both test hooks and the mouse pointer are shared by all tests, so cleanup resets the
// hooks and the pointer after each one.
const QString kTituloAplicacion = QStringLiteral("SOFTWARE VELTO");

// What one show looked like while it was on screen.
struct Vista {
    QStringList captions;      // controls 1..3, "" for a hidden control
    QList<bool> visibles;      // controls 1..3
    QList<int> lefts;          // controls 1..3, pixels
    int enfocado = 0;          // control index of the focus widget, 0 for none
    std::int16_t preset = 0;   // Resultado before any button is pressed
    QString titulo;
    QString texto;
    QString toolTip;
    // Taken from a property of the icon control, because a pixmap does not tell which drawing it
    // holds; "" when there is no icon.
    QString recurso;
    // In logical pixels; a default QSizeF stands for no drawing.
    QSizeF icono;
    int alto = 0;              // outer height, pixels
    int marcoArriba = 0;       // title bar and top border
    int altoTexto = 0;
    int anchoTexto = 0;
    qreal linea = 0; // the label's line spacing
    QList<int> distanciaAbajo; // from each button's bottom edge to the window's outer bottom edge
    ui::Puntero puntero = ui::Puntero::Default;
};

// Must be called while the window is on screen: the frame, positions and focus have no useful
// values after the unload. It copies plain values and keeps no pointer to a control.
Vista Mirar(frmMsgBox &caja)
{
    Vista v;
    for (int i = 1; i <= 3; ++i) {
        QPushButton *b = caja.CmdGenerico(i);
        // isHidden tells whether the button itself was hidden, whatever the state of its window.
        v.visibles << !b->isHidden();
        v.captions << (b->isHidden() ? QString() : b->text());
        v.lefts << b->x();
        // QRect::bottom() is top + height - 1, so one is added to get the real edge: a frame at
        // 100 with height 200 has bottom() 299 and its edge at 300.
        v.distanciaAbajo << (caja.frameGeometry().bottom() + 1) - b->mapToGlobal(QPoint(0, b->height())).y();
        // The window's own focusWidget is asked for, which is known even when the window is not
        // the active one on the desktop.
        if (caja.focusWidget() == b)
            v.enfocado = i;
    }
    v.preset = caja.Resultado;
    v.titulo = caja.windowTitle();
    v.texto = caja.TextoMensaje()->text();
    v.toolTip = caja.TextoMensaje()->toolTip();
    v.recurso = caja.PICTipo()->property("recurso").toString();
    const QPixmap dibujo = caja.PICTipo()->pixmap();
    // Divides the pixmap's pixels by its device ratio, so 64 pixels at ratio 2 count as 32.
    v.icono = dibujo.isNull() ? QSizeF() : dibujo.deviceIndependentSize();
    v.alto = caja.frameGeometry().height(); // outer: title bar and borders included
    // geometry() leaves the frame out and frameGeometry() includes it, so the difference of the
    // tops is the part above the client area.
    v.marcoArriba = caja.geometry().top() - caja.frameGeometry().top();
    v.altoTexto = caja.TextoMensaje()->height();
    v.anchoTexto = caja.TextoMensaje()->width();
    v.linea = QFontMetricsF(caja.TextoMensaje()->font()).lineSpacing();
    v.puntero = ui::PunteroActual();
    return v;
}

// Shows the window once through the test seam: accion runs while it is on screen (it may press
// a button or close the window). Returns the answer.
std::int16_t Mostrar(const std::function<void(frmMsgBox &)> &accion)
{
    frmMsgBox &caja = frmMsgBox::Instancia();
    // Has to be set before MostrarModal, which would otherwise start its own loop and wait for a
    // user.
    frmMsgBox::ResponderEnTests(accion);
    caja.MostrarModal();
    // The action refers to the caller's local variables, so it is removed before they can go out
    // of scope.
    frmMsgBox::ResponderEnTests(nullptr);
    // Copied before Unload, so the returned answer does not depend on what unloading does to the
    // property.
    const std::int16_t respuesta = caja.Resultado;
    caja.Unload();
    return respuesta;
}

// Writes all the properties each time, because they outlive the window and a value from an earlier
// show would otherwise stay. A test names only what it needs; the rest is the first button,
// standard captions and the information icon.
void Preparar(std::int16_t botones, std::int16_t porDefecto = 0, const QString &captions = {},
              std::int16_t icono = 64, const QString &mensaje = QStringLiteral("Mensaje de prueba"))
{
    frmMsgBox &caja = frmMsgBox::Instancia();
    caja.Mensaje = mensaje;
    caja.titulo = QStringLiteral("Título de prueba");
    caja.TipoBotones = botones;
    caja.DefaultBotones = porDefecto;
    caja.TextoBotones = captions;
    caja.TipoMensaje = icono;
    caja.Textohelp = QString();
}

// The system message boxes shown meanwhile.
struct CajasSistema {
    // The handler keeps a pointer to this object, so the object must stay in place and outlive the
    // shows it watches. Answering IDOK at once keeps a system box from blocking the test; the
    // destructor removes the handler.
    CajasSistema()
    {
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            vistas.append(m);
            return int(ui::IDOK);
        });
    }
    ~CajasSistema() { ui::ResponderMessageBoxEnTests(nullptr); }
    QList<ui::MessageBoxMostrado> vistas;
};

// Compared in full with the system box: kErrorSet for a button set that is not supported,
// kErrorDefault for a default that the set has no button for.
const QString kErrorSet = QStringLiteral("Error en la definición del Error en la Tabla ERROR_DB");
const QString kErrorDefault = QStringLiteral("Error en el default de Boton para este Error de tabla ERROR_VB");

} // namespace

class TstFrmMsgBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(kTituloAplicacion); }
    // Qt Test also runs this after a failed test, where a failed comparison has returned early and
    // skipped the test's own clean-up lines.
    void cleanup()
    {
        frmMsgBox::ResponderEnTests(nullptr);
        ui::ResponderMessageBoxEnTests(nullptr);
        ui::FijarPuntero(ui::Puntero::Default);
    }

    void obtenerItem_data();
    void obtenerItem();
    void conjuntosDeBotones_data();
    void conjuntosDeBotones();
    void botonPorDefecto_data();
    void botonPorDefecto();
    void conjuntoNoSoportado_data();
    void conjuntoNoSoportado();
    void captionsPropios_data();
    void captionsPropios();
    void icono_data();
    void icono();
    void altoSegunLineas_data();
    void altoSegunLineas();
    void textoLargoEnvuelve();
    void toolTipEnUnaLinea();
    void clicEnTextoCopia();
    void punteroRestaurado();
    void cadaMuestraDesdeElDiseno();
    void bucleModalReal_data();
    void bucleModalReal();
    void teclasDeAcceso_data();
    void teclasDeAcceso();
    void nombresAccesibles();
};

// Items count from 1, and anything outside the list gives "" instead of failing.
void TstFrmMsgBox::obtenerItem_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("item");
    QTest::newRow("primero") << "Uno,Dos,Tres" << 1 << "Uno";
    QTest::newRow("segundo") << "Uno,Dos,Tres" << 2 << "Dos";
    QTest::newRow("ultimo") << "Uno,Dos,Tres" << 3 << "Tres";
    QTest::newRow("mas alla") << "Uno,Dos,Tres" << 4 << "";
    QTest::newRow("muy mas alla") << "Uno,Dos" << 30000 << "";
    // One comma at the front is skipped, so "Uno" is item 1. An empty item further on does count:
    // in "Uno,,Tres" item 2 is "" and "Tres" is item 3.
    QTest::newRow("coma al frente") << ",Uno,Dos" << 1 << "Uno";
    QTest::newRow("coma al frente, segundo") << ",Uno,Dos" << 2 << "Dos";
    QTest::newRow("item vacio en medio") << "Uno,,Tres" << 2 << "";
    QTest::newRow("despues del vacio") << "Uno,,Tres" << 3 << "Tres";
    // Nothing is trimmed, so the blank after the comma becomes part of the caption.
    QTest::newRow("blancos se conservan") << "Si, No" << 2 << " No";
    QTest::newRow("cero") << "Uno,Dos" << 0 << "";
    QTest::newRow("lista vacia") << "" << 1 << "";
}

void TstFrmMsgBox::obtenerItem()
{
    QFETCH(QString, lista);
    QFETCH(int, n);
    QFETCH(QString, item);
    QCOMPARE(ObtenerItem(lista, QStringLiteral(","), static_cast<std::int16_t>(n)), item);
}

// Sets with fewer than three buttons leave control 1 hidden and start at control 2. Closing gives
// the answer of the last visible button: 1 for set 0, 5 for set 2, 7 for set 4.
void TstFrmMsgBox::conjuntosDeBotones_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("captions"); // controls 1..3, "" hidden
    QTest::addColumn<QList<int>>("respuestas"); // controls 1..3, 0 hidden
    QTest::addColumn<QList<int>>("leftsTwips"); // controls 1..3, -1 hidden
    QTest::addColumn<int>("alCerrar");
    QTest::addColumn<int>("enfocado");
    QTest::newRow("0 aceptar") << 0 << QStringList{"", "Aceptar", ""} << QList<int>{0, 1, 0}
                               << QList<int>{-1, 1464, -1} << 1 << 2;
    QTest::newRow("1 aceptar cancelar") << 1 << QStringList{"", "Aceptar", "Cancelar"} << QList<int>{0, 1, 2}
                                        << QList<int>{-1, 1464, 2544} << 2 << 2;
    QTest::newRow("2 abortar reintentar ignorar")
        << 2 << QStringList{"Abortar", "Reintentar", "Ignorar"} << QList<int>{3, 4, 5}
        << QList<int>{468, 1464, 2544} << 5 << 1;
    QTest::newRow("3 si no cancelar") << 3 << QStringList{"Si", "No", "Cancelar"} << QList<int>{6, 7, 2}
                                      << QList<int>{468, 1464, 2544} << 2 << 1;
    // The pair is moved 500 twips to the left of the design positions: 1464 becomes 964 and 2544
    // becomes 2044.
    QTest::newRow("4 si no, centrados") << 4 << QStringList{"", "Si", "No"} << QList<int>{0, 6, 7}
                                        << QList<int>{-1, 964, 2044} << 7 << 2;
}

// Shows each set several times: once to look, tab and close, once doing nothing, and once for each
// visible button. All of it must pass without a system box.
void TstFrmMsgBox::conjuntosDeBotones()
{
    QFETCH(int, set);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, respuestas);
    QFETCH(QList<int>, leftsTwips);
    QFETCH(int, alCerrar);
    QFETCH(int, enfocado);
    CajasSistema cajas;

    Vista v;
    QList<int> recorrido; // controls reached by Tab from the default button
    Preparar(static_cast<std::int16_t>(set));
    QCOMPARE(Mostrar([&](frmMsgBox &caja) {
                 v = Mirar(caja);
                 // Three steps are enough to come back to the start with three buttons and to go
                 // past it with one or two.
                 for (int k = 0; k < 3; ++k) {
                     // The focus moves with each Tab, so the receiver is asked for again every
                     // time.
                     QTest::keyClick(caja.focusWidget(), Qt::Key_Tab);
                     recorrido << caja.focusWidget()->property("Index").toInt();
                 }
                 caja.close(); // the title bar's close box
             }),
             alCerrar);
    QCOMPARE(v.captions, captions);
    QCOMPARE(v.preset, alCerrar);
    QCOMPARE(v.enfocado, enfocado);
    // Tab visits the visible buttons alone, left to right, and wraps around.
    QList<int> visibles;
    for (int i = 0; i < 3; ++i)
        if (!captions[i].isEmpty())
            visibles << i + 1;
    QList<int> esperado;
    // For set 4 the visible controls are 2 and 3 and the focus starts on 2: the positions (0 + 1)
    // % 2, (0 + 2) % 2 and (0 + 3) % 2 give 3, 2, 3.
    for (int k = 1; k <= 3; ++k)
        esperado << visibles[(visibles.indexOf(enfocado) + k) % visibles.size()];
    QCOMPARE(recorrido, esperado);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(v.visibles[i], !captions[i].isEmpty());
        // Hidden controls carry -1 and their position is not checked.
        if (leftsTwips[i] >= 0)
            QCOMPARE(v.lefts[i], ui::Px(leftsTwips[i]));
    }

    // Returning from the seam without a button counts as closing too.
    Preparar(static_cast<std::int16_t>(set));
    QCOMPARE(Mostrar([](frmMsgBox &) {}), alCerrar);

    // Each button answers its own code.
    for (int i = 0; i < 3; ++i) {
        if (respuestas[i] == 0)
            continue;
        Preparar(static_cast<std::int16_t>(set));
        // Loop index i runs from 0 while the controls run from 1, hence i + 1.
        QCOMPARE(Mostrar([i](frmMsgBox &caja) { caja.CmdGenerico(i + 1)->click(); }), respuestas[i]);
    }
    QVERIFY(cajas.vistas.isEmpty());
}

// The codes go in steps of 256: 0 is the first button, 256 the second and 512 the third. They
// count the visible buttons of the set, not the controls.
void TstFrmMsgBox::botonPorDefecto_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("porDefecto");
    QTest::addColumn<int>("enfocado");   // control index
    QTest::addColumn<int>("respuesta");  // answer of Space on the focused button
    QTest::addColumn<bool>("error");
    QTest::newRow("3, segundo") << 3 << 256 << 2 << 7 << false;
    QTest::newRow("3, tercero") << 3 << 512 << 3 << 2 << false;
    QTest::newRow("2, primero") << 2 << 0 << 1 << 3 << false;
    // Set 1 shows controls 2 and 3, so its second button is control 3.
    QTest::newRow("1, segundo") << 1 << 256 << 3 << 2 << false;
    QTest::newRow("4, segundo") << 4 << 256 << 3 << 7 << false;
    // Set 1 has two buttons and no third, so the focus falls back to its first one, control 2, and
    // the error is reported.
    QTest::newRow("1, tercero inexistente") << 1 << 512 << 2 << 1 << true;
    QTest::newRow("0, segundo inexistente") << 0 << 256 << 2 << 1 << true;
    // A code between the steps is not rounded to the nearest one: it is reported, and the first
    // button gets the focus.
    QTest::newRow("3, codigo desconocido") << 3 << 1 << 1 << 6 << true;
    QTest::newRow("3, negativo") << 3 << -256 << 1 << 6 << true;
}

// Space presses the focused button, so the answer shows that the focus and the code belong to the
// same button.
void TstFrmMsgBox::botonPorDefecto()
{
    QFETCH(int, set);
    QFETCH(int, porDefecto);
    QFETCH(int, enfocado);
    QFETCH(int, respuesta);
    QFETCH(bool, error);
    CajasSistema cajas;

    Preparar(static_cast<std::int16_t>(set), static_cast<std::int16_t>(porDefecto));
    Vista v;
    const std::int16_t r = Mostrar([&](frmMsgBox &caja) {
        v = Mirar(caja);
        QTest::keyClick(caja.focusWidget(), Qt::Key_Space);
    });
    QCOMPARE(v.enfocado, enfocado);
    QCOMPARE(r, respuesta);
    // A wrong default is reported once and does not stop the message: the box still opens and
    // answers.
    if (error) {
        QCOMPARE(cajas.vistas.size(), 1);
        QCOMPARE(cajas.vistas[0].texto, kErrorDefault);
        QCOMPARE(cajas.vistas[0].titulo, kTituloAplicacion);
        QCOMPARE(cajas.vistas[0].estilo, 0);
    } else {
        QVERIFY(cajas.vistas.isEmpty());
    }
}

// With no button to press, the window can only be left by its close box or by Esc, and both must
// work.
void TstFrmMsgBox::conjuntoNoSoportado_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("conEsc");
    QTest::newRow("5, reintentar y cancelar, cierre") << 5 << false;
    QTest::newRow("5, Esc") << 5 << true;
    QTest::newRow("negativo") << -1 << false;
    QTest::newRow("16") << 16 << true;
}

void TstFrmMsgBox::conjuntoNoSoportado()
{
    QFETCH(int, set);
    QFETCH(bool, conEsc);
    CajasSistema cajas;

    // Own captions are given on purpose: they must not bring back buttons that the set does not
    // have.
    Preparar(static_cast<std::int16_t>(set), 0, QStringLiteral("Uno,Dos,Tres"));
    Vista v;
    bool seguiaVisible = false;
    const std::int16_t r = Mostrar([&](frmMsgBox &caja) {
        v = Mirar(caja);
        // Esc goes to the window itself, as no button is there to hold the focus.
        if (conEsc)
            QTest::keyClick(&caja, Qt::Key_Escape);
        else
            caja.close();
        // Read inside the action, because Mostrar unloads the window afterwards and would hide a
        // close that did not work.
        seguiaVisible = caja.isVisible();
    });
    QVERIFY(!seguiaVisible);
    // The answer is 2, the code of "Cancelar" in the sets that have it.
    QCOMPARE(r, 2);
    QCOMPARE(v.visibles, (QList<bool>{false, false, false}));
    // One message for the faulty row: the set's own, not a second one about the default.
    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].texto, kErrorSet);
    QCOMPARE(cajas.vistas[0].titulo, kTituloAplicacion);
    QCOMPARE(cajas.vistas[0].estilo, 0);
}

void TstFrmMsgBox::captionsPropios_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("captions"); // visible buttons, left to right
    // The list is shorter than the set: the third button stays visible with an empty caption, so
    // "" here is a shown button.
    QTest::newRow("dos items, tres botones") << 3 << "Uno,Dos" << QStringList{"Uno", "Dos", ""};
    QTest::newRow("coma al frente") << 3 << ",Uno,Dos" << QStringList{"Uno", "Dos", ""};
    QTest::newRow("tres items") << 2 << "Uno,Dos,Tres" << QStringList{"Uno", "Dos", "Tres"};
    // Items go to the visible buttons in order and not to the control numbers, so "Vale" lands on
    // control 2.
    QTest::newRow("par centrado") << 4 << "Vale,Nunca" << QStringList{"Vale", "Nunca"};
    QTest::newRow("un boton, lista larga") << 0 << "Listo,Dos,Tres" << QStringList{"Listo"};
    QTest::newRow("items de mas") << 1 << "Uno,Dos,Tres,Cuatro" << QStringList{"Uno", "Dos"};
}

// Presses the same button twice, first with own captions and then with the standard ones, and
// expects the same answer.
void TstFrmMsgBox::captionsPropios()
{
    QFETCH(int, set);
    QFETCH(QString, lista);
    QFETCH(QStringList, captions);

    Preparar(static_cast<std::int16_t>(set), 0, lista);
    QStringList vistos;
    std::int16_t respuestaEstandar = 0;
    const std::int16_t r = Mostrar([&](frmMsgBox &caja) {
        // Records the captions before the click, since the click closes the window.
        vistos = caja.BotonesVisibles();
        // The answer is the set's, whatever the caption says.
        caja.CmdGenerico(3)->isHidden() ? caja.CmdGenerico(2)->click() : caja.CmdGenerico(3)->click();
    });
    QCOMPARE(vistos, captions);
    // Leaving the list out also clears the captions of the first show.
    Preparar(static_cast<std::int16_t>(set));
    respuestaEstandar = Mostrar([](frmMsgBox &caja) {
        caja.CmdGenerico(3)->isHidden() ? caja.CmdGenerico(2)->click() : caja.CmdGenerico(3)->click();
    });
    QCOMPARE(r, respuestaEstandar);
}

// The drawing is chosen by tipo / 16, with halves rounded to the even number: 24 / 16 = 1.5 and 40
// / 16 = 2.5 both give 2, the question. 1 to 4 have a drawing and other results leave the icon
// empty.
void TstFrmMsgBox::icono_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("recurso");
    QTest::newRow("16 error") << 16 << ":/velto/msgbox/error.svg";
    QTest::newRow("32 pregunta") << 32 << ":/velto/msgbox/pregunta.svg";
    QTest::newRow("48 advertencia") << 48 << ":/velto/msgbox/advertencia.svg";
    QTest::newRow("64 informacion") << 64 << ":/velto/msgbox/informacion.svg";
    QTest::newRow("0 ninguno") << 0 << "";
    QTest::newRow("40, 2.5 al par 2") << 40 << ":/velto/msgbox/pregunta.svg";
    QTest::newRow("24, 1.5 al par 2") << 24 << ":/velto/msgbox/pregunta.svg";
    QTest::newRow("8, 0.5 al par 0") << 8 << "";
    // 72 / 16 = 4.5 goes down to 4, while 1.5 above goes up to 2: the even neighbour wins, not the
    // larger one.
    QTest::newRow("72, 4.5 al par 4") << 72 << ":/velto/msgbox/informacion.svg";
    QTest::newRow("80, 5 sin dibujo") << 80 << "";
    QTest::newRow("negativo") << -16 << "";
}

void TstFrmMsgBox::icono()
{
    QFETCH(int, tipo);
    QFETCH(QString, recurso);
    Preparar(0, 0, {}, static_cast<std::int16_t>(tipo));
    Vista v;
    Mostrar([&](frmMsgBox &caja) { v = Mirar(caja); });
    QCOMPARE(v.recurso, recurso);
    QCOMPARE(v.icono, recurso.isEmpty() ? QSizeF() : QSizeF(32, 32));
}

// Each form must count as two breaks. If CR LF were taken as two breaks, its text would be five
// lines high and the growth check would fail.
void TstFrmMsgBox::altoSegunLineas_data()
{
    QTest::addColumn<QString>("tresLineas");
    QTest::newRow("CR LF") << "Primera línea\r\nSegunda línea\r\nTercera línea";
    QTest::newRow("solo LF") << "Primera línea\nSegunda línea\nTercera línea";
    QTest::newRow("solo CR") << "Primera línea\rSegunda línea\rTercera línea";
}

// Compares a one-line message with a three-line one: the window must grow by exactly what the
// label grows, and the buttons must keep their distance from the bottom.
void TstFrmMsgBox::altoSegunLineas()
{
    QFETCH(QString, tresLineas);
    Vista una;
    Vista tres;
    Preparar(3, 0, {}, 64, QStringLiteral("Primera línea"));
    Mostrar([&](frmMsgBox &caja) { una = Mirar(caja); });
    Preparar(3, 0, {}, 64, tresLineas);
    Mostrar([&](frmMsgBox &caja) { tres = Mirar(caja); });

    const int crecio = tres.alto - una.alto;
    // Line spacing can be a fraction while the window's height is in whole pixels, so one pixel of
    // difference is allowed.
    QVERIFY2(qAbs(crecio - 2 * una.linea) <= 1,
             qPrintable(QStringLiteral("grew %1 px, line %2 px").arg(crecio).arg(una.linea)));
    QCOMPARE(crecio, tres.altoTexto - una.altoTexto);
    // Outer height in twips: 2 x label top + label height + button height + 500.
    QCOMPARE(tres.distanciaAbajo, una.distanciaAbajo);
    // The buttons' tops are client coordinates: the outer height - 450 - their height.
    const int altoTwips = 2 * 264 + ui::Twips(una.altoTexto) + 336 + 500;
    // For a label of 195 twips the sum is 528 + 195 + 336 + 500 = 1559, and the buttons' top below
    // is 1559 - 450 - 336 = 773.
    QCOMPARE(una.alto, ui::Px(altoTwips));
    // The top counts from the client area, so the frame above it is taken off the outer height.
    // Top and button height are converted to pixels apart, as joining them in one Px could round
    // differently.
    for (int d : una.distanciaAbajo)
        QCOMPARE(d, una.alto - una.marcoArriba - ui::Px(altoTwips - 450 - 336) - ui::Px(336));
}

void TstFrmMsgBox::textoLargoEnvuelve()
{
    QString largo;
    for (int i = 0; i < 40; ++i)
        largo += QStringLiteral("palabra ");
    Vista corto;
    Vista envuelto;
    Preparar(1, 0, {}, 48, QStringLiteral("palabra"));
    Mostrar([&](frmMsgBox &caja) { corto = Mirar(caja); });
    Preparar(1, 0, {}, 48, largo);
    Mostrar([&](frmMsgBox &caja) { envuelto = Mirar(caja); });
    // The label keeps a fixed width of 2800 twips, so a long text can only grow downwards.
    QCOMPARE(envuelto.anchoTexto, ui::Px(2800));
    QVERIFY(envuelto.altoTexto > 2 * corto.altoTexto);
    QVERIFY(envuelto.alto > corto.alto);
    QCOMPARE(envuelto.distanciaAbajo, corto.distanciaAbajo);
}

void TstFrmMsgBox::toolTipEnUnaLinea()
{
    const QString mensaje = QStringLiteral("Línea uno\r\nLínea dos\rtres\ncuatro");
    Preparar(0, 0, {}, 16, mensaje);
    Vista v;
    Mostrar([&](frmMsgBox &caja) { v = Mirar(caja); });
    // Each CR and each LF becomes one blank, so CR LF leaves two blanks and a single CR or LF
    // leaves one.
    QCOMPARE(v.toolTip, QStringLiteral("Línea uno  Línea dos tres cuatro"));
    QCOMPARE(v.titulo, QStringLiteral("Título de prueba"));
    // Only the tool tip's copy is changed; the property keeps its line breaks.
    QCOMPARE(frmMsgBox::Instancia().Mensaje, mensaje);
}

void TstFrmMsgBox::clicEnTextoCopia()
{
    const QString mensaje = QStringLiteral("El error 942\r\nNo existe la tabla");
    // A known text is put in first, so a copy made on showing the window, and not on the click,
    // would be noticed in antes.
    QGuiApplication::clipboard()->setText(QStringLiteral("otra cosa"));
    Preparar(0, 0, {}, 16, mensaje);
    QString antes;
    Mostrar([&](frmMsgBox &caja) {
        antes = QGuiApplication::clipboard()->text();
        QTest::mouseClick(caja.TextoMensaje(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    QCOMPARE(antes, QStringLiteral("otra cosa"));
    // The clipboard gets the message with its CR LF, not the one-line form of the tool tip.
    QCOMPARE(QGuiApplication::clipboard()->text(), mensaje);
}

// The hourglass would suggest that the program is busy while it waits for an answer, so the box
// shows the default pointer and puts the former one back.
void TstFrmMsgBox::punteroRestaurado()
{
    ui::FijarPuntero(ui::Puntero::RelojArena);
    Preparar(4);
    Vista v;
    Mostrar([&](frmMsgBox &caja) { v = Mirar(caja); });
    QCOMPARE(v.puntero, ui::Puntero::Default);
    QCOMPARE(ui::PunteroActual(), ui::Puntero::RelojArena);
}

void TstFrmMsgBox::cadaMuestraDesdeElDiseno()
{
    // The pair's shift, own captions and the icon of one show never reach the next one.
    Preparar(4, 0, QStringLiteral("Vale,Nunca"), 32);
    Mostrar([](frmMsgBox &) {});
    Preparar(4);
    Vista v;
    Mostrar([&](frmMsgBox &caja) { v = Mirar(caja); });
    // The shift must start from the design position each time: applied to the last show's 964 it
    // would give 464.
    QCOMPARE(v.lefts[1], ui::Px(964));
    QCOMPARE(v.lefts[2], ui::Px(2044));
    QCOMPARE(v.captions, (QStringList{"", "Si", "No"}));
    // The show before had the default icon 64, so a drawing that was not removed would appear
    // here.
    Preparar(1, 0, {}, 0);
    Mostrar([&](frmMsgBox &caja) { v = Mirar(caja); });
    QCOMPARE(v.recurso, QString());
    // The properties outlive the window.
    QVERIFY(!frmMsgBox::Instancia().Cargado());
    QCOMPARE(frmMsgBox::Instancia().TipoBotones, std::int16_t(1));
    QCOMPARE(frmMsgBox::Instancia().titulo, QStringLiteral("Título de prueba"));
}

void TstFrmMsgBox::bucleModalReal_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("pulsar"); // control index, 0 closes the window instead
    QTest::addColumn<int>("respuesta");
    QTest::newRow("boton") << 3 << 2 << 7;
    QTest::newRow("cierre") << 3 << 0 << 2;
    // Set 5 raises a system box before the window can be answered; cajas takes care of it, so the
    // loop is not held up.
    QTest::newRow("sin botones, cierre") << 5 << 0 << 2;
}

void TstFrmMsgBox::bucleModalReal()
{
    // Without the seam the window runs its own modal loop; a timer answers it from inside.
    QFETCH(int, set);
    QFETCH(int, pulsar);
    QFETCH(int, respuesta);
    CajasSistema cajas;
    frmMsgBox &caja = frmMsgBox::Instancia();
    Preparar(static_cast<std::int16_t>(set));
    bool modalVisible = false;
    QTimer respondedor;
    respondedor.setInterval(10);
    connect(&respondedor, &QTimer::timeout, &caja, [&] {
        // The timer also ticks while the window is not up yet; those ticks do nothing and the next
        // one tries again.
        if (!caja.isVisible())
            return;
        // Stopped before answering, so a later tick cannot press or close a second time.
        respondedor.stop();
        // Noted while the loop runs, since no modal window is active once it ends.
        modalVisible = caja.isModal() && QApplication::activeModalWidget() == &caja;
        if (pulsar != 0)
            caja.CmdGenerico(pulsar)->click();
        else
            caja.close();
    });
    // Started before MostrarModal, which does not return until the window is answered.
    respondedor.start();
    caja.MostrarModal();
    QVERIFY(modalVisible);
    QVERIFY(!caja.isVisible());
    QCOMPARE(caja.Resultado, respuesta);
    caja.Unload();
}

// A caption's access key presses its button with Alt, and alone while a button has the focus;
// a letter that no caption marks does nothing, and two buttons with one key share the focus.
void TstFrmMsgBox::teclasDeAcceso_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<int>("respuesta"); // 0: the box is still open after the key
    QTest::addColumn<int>("enfocado");  // control index with the focus after the key, 0 to skip
    const int alt = int(Qt::AltModifier), nada = int(Qt::NoModifier), mayus = int(Qt::ShiftModifier);
    QTest::newRow("letra sola") << 2 << "&Abortar,&Reintentar,&Ignorar" << int(Qt::Key_R) << nada << int(ui::IDRETRY)
                                << 0;
    QTest::newRow("mayúscula") << 2 << "&Abortar,&Reintentar,&Ignorar" << int(Qt::Key_I) << mayus
                               << int(ui::IDIGNORE) << 0;
    QTest::newRow("con Alt") << 2 << "&Abortar,&Reintentar,&Ignorar" << int(Qt::Key_A) << alt << int(ui::IDABORT) << 0;
    // The key is the letter after the mark, wherever it stands: "Re&chazar" answers to C, not to
    // R.
    QTest::newRow("letra en medio") << 4 << "Con&firmar,Re&chazar" << int(Qt::Key_C) << nada << int(ui::IDNO) << 0;
    QTest::newRow("letra sin botón") << 2 << "&Abortar,&Reintentar,&Ignorar" << int(Qt::Key_X) << nada << 0 << 0;
    // The standard captions carry no mark, so S does not press "Si".
    QTest::newRow("captions estándar") << 3 << "" << int(Qt::Key_S) << nada << 0 << 0;
    // A double && is a literal ampersand in a Qt caption, so B is no access key.
    QTest::newRow("&& no marca") << 1 << "A&&B,&Cancelar" << int(Qt::Key_B) << nada << 0 << 0;
    // The focus starts on "&Sí", control 2. As both buttons share S, the key moves the focus to
    // control 3 and presses nothing.
    QTest::newRow("dos con la misma") << 4 << "&Sí,&Salir" << int(Qt::Key_S) << nada << 0 << 3;
    QTest::newRow("con Control no") << 2 << "&Abortar,&Reintentar,&Ignorar" << int(Qt::Key_R)
                                    << int(Qt::ControlModifier) << 0 << 0;
}

void TstFrmMsgBox::teclasDeAcceso()
{
    QFETCH(int, botones);
    QFETCH(QString, captions);
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(int, respuesta);
    QFETCH(int, enfocado);
    Preparar(std::int16_t(botones), 0, captions);
    bool abierta = false;
    int foco = 0;
    std::int16_t alPulsar = 0;
    Mostrar([&](frmMsgBox &caja) {
        // Qt delivers shortcuts to the active window only, so the Alt rows need the window
        // activated and the wait below.
        caja.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&caja));
        QTest::keyClick(caja.focusWidget(), Qt::Key(tecla), Qt::KeyboardModifiers(modificadores));
        // Alt reaches the button as its shortcut, which clicks it from the event loop.
        if (respuesta != 0)
            QTRY_VERIFY(!caja.isVisible());
        // Taken before Mostrar unloads the window, which would make it look closed in every row.
        abierta = caja.isVisible();
        // Without a press this still holds the preset answer for closing, so it is compared only
        // in rows that expect a button.
        alPulsar = caja.Resultado;
        for (int i = 1; i <= 3; ++i)
            if (caja.focusWidget() == caja.CmdGenerico(i))
                foco = i;
    });
    QCOMPARE(abierta, respuesta == 0);
    if (respuesta != 0)
        QCOMPARE(int(alPulsar), respuesta);
    if (enfocado != 0)
        QCOMPARE(foco, enfocado);
}

// The buttons are read by their captions without the access-key mark, with the key itself.
void TstFrmMsgBox::nombresAccesibles()
{
    // The third caption has no mark, which shows that an unmarked one is read unchanged.
    Preparar(2, 0, QStringLiteral("&Abortar,&Reintentar,Ignorar"));
    Mostrar([](frmMsgBox &caja) {
        QAccessibleInterface *reintentar = QAccessible::queryAccessibleInterface(caja.CmdGenerico(2));
        // Checked first because the lines below use the pointer.
        QVERIFY(reintentar);
        QCOMPARE(reintentar->role(), QAccessible::Button);
        QCOMPARE(reintentar->text(QAccessible::Name), QStringLiteral("Reintentar"));
        // The expected text is built by QKeySequence, because the native name of Alt+R depends on
        // the platform.
        QCOMPARE(reintentar->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList{QKeySequence(Qt::ALT | Qt::Key_R).toString(QKeySequence::NativeText)});
        QAccessibleInterface *ignorar = QAccessible::queryAccessibleInterface(caja.CmdGenerico(3));
        QCOMPARE(ignorar->text(QAccessible::Name), QStringLiteral("Ignorar"));
        // The message label is read by its own text, so a screen reader gets the message as well
        // as the buttons.
        QAccessibleInterface *texto = QAccessible::queryAccessibleInterface(caja.TextoMensaje());
        QCOMPARE(texto->text(QAccessible::Name), QStringLiteral("Mensaje de prueba"));
    });
}

QTEST_MAIN(TstFrmMsgBox)
#include "tst_frmmsgbox.moc"

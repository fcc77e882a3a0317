// The main window without a database: its layout and stacking, the status bar, the load, the
// activations that must do nothing, the exit question, the hover highlighting with its pointer,
// the web links and the tile clicks.

#include "VentanaPrueba.h"

#include "login/frmLogin.h"
#include "platform/ui/CentrarFormulario.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"

#include <QDir>
#include <QFontInfo>
#include <QScreen>
#include <QStatusBar>

using namespace vprueba;

struct Rect {
    int left, top, width, height;
};
Q_DECLARE_METATYPE(Rect)

class TestVentana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void ventana();
    void geometria_data();
    void geometria();
    void ordenApilado();
    void barraDeEstado_data();
    void barraDeEstado();
    void textosDePanelEnteros_data();
    void textosDePanelEnteros();
    void cargaFijaLaConfiguracionRegional();
    void centrado_data();
    void centrado();
    void activacionesQueNoHacenNada_data();
    void activacionesQueNoHacenNada();

    void preguntaDeSalida_data();
    void preguntaDeSalida();
    void estiloDeLaPregunta_data();
    void estiloDeLaPregunta();
    void sinMostrarSalirCierraSinPreguntar();

    void resaltado_data();
    void resaltado();
    void otroModuloApagaElAnterior();
    void enlaceNoApagaLosModulos();
    void imagenVisibleTapaSuZona();
    void zonaApagaTambienLosGrises();
    void enlaces_data();
    void enlaces();
    void clicEnModulos_data();
    void clicEnModulos();

private:
    void PrepararTresEstados();

    std::unique_ptr<Cajas> cajas_;
    int terminaciones_ = 0;
    QStringList direcciones_;
};

void TestVentana::initTestCase() {
    FijarTerminacionEnTests([this] { ++terminaciones_; });
    FijarAperturaDireccionEnTests([this](const QString &d) { direcciones_.append(d); });
    cajas_ = std::make_unique<Cajas>();
    QVERIFY(EscribirValoresDelUsuario());
    Ventana().Mostrar();
    Ventana().StatusBar1()->show(); // as the start-up does once the login window has closed
    QVERIFY(QTest::qWaitForWindowExposed(&Ventana()));
}

void TestVentana::init() {
    cajas_->Limpiar();
    cajas_->respuesta = ui::IDNO;
    terminaciones_ = 0;
    direcciones_.clear();
    EstadoSesion &g = Glob_PpalGeneral;
    g.gbPrimeraVez = false;
    g.gbConectado = false;
    PrepararVentana();
    ui::FijarPuntero(ui::Puntero::Default);
}

void TestVentana::cleanupTestCase() {
    ui::FijarPuntero(ui::Puntero::Default);
    cajas_.reset();
    FijarAperturaDireccionEnTests(nullptr);
    FijarTerminacionEnTests(nullptr);
}

void TestVentana::ventana() {
    FrmInicio &v = Ventana();
    QCOMPARE(v.windowTitle(), QStringLiteral("SOFTWARE VELTO"));
    QCOMPARE(v.size(), QSize(965, 629));
    QCOMPARE(v.minimumSize(), v.maximumSize()); // not resizable
    QVERIFY(v.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(v.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(v.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!v.windowIcon().isNull());
    QVERIFY(!v.windowIcon().pixmap(64, 64).isNull());
}

// Every control at its place, in twips; all but the status bar inside the background.
void TestVentana::geometria_data() {
    QTest::addColumn<QString>("padre");
    QTest::addColumn<Rect>("twips");
    auto fila = [](const char *nombre, const char *padre, Rect r) {
        QTest::newRow(nombre) << QString::fromLatin1(padre) << r;
    };
    fila("PicFondo", "FrmInicio", {0, 0, 14445, 9075});
    fila("StatusBar1", "FrmInicio", {0, 9120, 14475, 315});
    // The load places Img over the whole client area but the status bar: 965 x 608 pixels.
    fila("Img", "PicFondo", {0, 0, 965 * 15, 608 * 15});
    fila("Lbl_MODULOS", "PicFondo", {6840, 120, 8865, 8835});
    fila("lblURLs", "PicFondo", {480, 6960, 6825, 1635});
    const char *codigos[] = {"BIE", "PRE", "ING", "CRE", "CTA", "PER", "EST", "INV", "CTR", "CAS", "TES"};
    const Rect zonas[] = {{8070, 600, 6000, 600},  {8070, 1320, 6000, 600}, {8070, 2040, 6000, 600},
                          {8070, 2760, 5985, 615}, {8070, 3540, 6000, 600}, {8070, 4230, 6000, 600},
                          {8070, 4950, 6000, 600}, {8040, 5670, 6000, 600}, {8070, 6390, 6000, 600},
                          {8070, 7110, 6000, 600}, {8070, 7830, 6000, 600}};
    const int tops[] = {630, 1350, 2070, 2790, 3510, 4230, 4950, 5670, 6390, 7110, 7830};
    for (int i = 0; i < 11; ++i) {
        const QByteArray img = QByteArray("Img") + codigos[i];
        const QByteArray lbl = QByteArray("lbl") + codigos[i];
        fila(img.constData(), "PicFondo", {8070, tops[i], 6000, 600});
        fila(lbl.constData(), "PicFondo", zonas[i]);
    }
    fila("ImgURLVELTO", "PicFondo", {960, 7890, 1590, 480});
    fila("lblURLVELTO", "PicFondo", {960, 7920, 1575, 375});
    fila("ImgURLZURPA", "PicFondo", {2910, 7890, 1350, 480});
    fila("lblURLZURPA", "PicFondo", {2910, 7890, 1335, 435});
    fila("ImgURLNOLFE", "PicFondo", {4440, 7890, 2160, 480});
    fila("lblURLNOLFE", "PicFondo", {4470, 7920, 2145, 405});
}

void TestVentana::geometria() {
    QFETCH(QString, padre);
    QFETCH(Rect, twips);
    QWidget *w = Control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), padre);
    QCOMPARE(w->geometry(), QRect(twips.left / 15, twips.top / 15, twips.width / 15, twips.height / 15));
}

void TestVentana::ordenApilado() {
    const QStringList esperado = {
        "ImgURLVELTO", "lblURLVELTO", "ImgPER", "ImgCRE", "lblCRE",      "ImgTES",  "lblTES",      "ImgCAS",
        "lblCAS",      "ImgCTR",      "lblCTR", "ImgINV", "lblINV",      "ImgEST",  "lblEST",      "lblPER",
        "ImgCTA",      "lblCTA",      "ImgING", "lblING", "ImgPRE",      "lblPRE",  "ImgURLNOLFE", "lblURLNOLFE",
        "ImgURLZURPA", "lblURLZURPA", "ImgBIE", "lblBIE", "Lbl_MODULOS", "lblURLs", "Img"};
    // A widget's children are kept bottom first.
    QStringList topmostPrimero;
    for (QObject *o : Control(QStringLiteral("PicFondo"))->children())
        if (o->isWidgetType())
            topmostPrimero.prepend(o->objectName());
    QCOMPARE(topmostPrimero, esperado);
}

void TestVentana::barraDeEstado_data() {
    QTest::addColumn<int>("izquierda");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ayuda");
    QTest::newRow("1") << 0 << 9030 << QStringLiteral("Ingrese nombre de Usuario y Contraseña") << QString();
    QTest::newRow("2") << 9030 << 700 << QStringLiteral("V.7.0.1") << QString();
    QTest::newRow("3") << 9730 << 1605 << QString() << QString();
    QTest::newRow("4") << 11335 << 1940 << QString() << QString();
    QTest::newRow("5") << 13275 << 440 << QStringLiteral("Prod") << QString();
    QTest::newRow("6") << 13715 << 660 << QStringLiteral(" ? ") << QStringLiteral("Tipo de ejecución remota o local");
}

void TestVentana::barraDeEstado() {
    QFETCH(int, izquierda);
    QFETCH(int, ancho);
    QFETCH(QString, texto);
    QFETCH(QString, ayuda);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    auto *panel = Ventana().StatusBar1()->findChild<QLabel *>(QStringLiteral("Panel") + tag);
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), QRect(izquierda / 15, 0, ancho / 15, 21));
    QCOMPARE(Ventana().TextoPanel(tag.toInt()), texto);
    QCOMPARE(panel->text(), texto);
    QCOMPARE(panel->toolTip(), ayuda);
    const QFont f = panel->font();
    QCOMPARE(f.pointSizeF(), 8.25);
    QCOMPARE(f.weight(), QFont::Normal);
    QVERIFY(!f.italic());
    QCOMPARE(f.families().value(0), QStringLiteral("MS Sans Serif"));
}

// Every text the program writes into a panel is shown whole in the panel's font (whichever
// face stands in for the original one), not cut at the panel's edge.
void TestVentana::textosDePanelEnteros_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("texto");
    QTest::newRow("1 at load") << 1 << QStringLiteral("Ingrese nombre de Usuario y Contraseña");
    QTest::newRow("1 session open") << 1 << QStringLiteral("Seleccione el sistema a usar");
    QTest::newRow("2 version") << 2 << QStringLiteral("V.7.0.1");
    QTest::newRow("4 server date") << 4 << QStringLiteral("28/08/2026");
    QTest::newRow("5 design") << 5 << QStringLiteral("Prod");
    QTest::newRow("6 design") << 6 << QStringLiteral(" ? ");
    QTest::newRow("6 local launch") << 6 << QStringLiteral("Local");
    QTest::newRow("6 remote launch") << 6 << QStringLiteral("Remoto");
}

void TestVentana::textosDePanelEnteros() {
    QFETCH(int, panel);
    QFETCH(QString, texto);
    auto *etiqueta = Ventana().StatusBar1()->findChild<QLabel *>(QStringLiteral("Panel%1").arg(panel));
    QVERIFY(etiqueta);
    const QString antes = Ventana().TextoPanel(panel);
    const auto restaurar = qScopeGuard([&] { Ventana().EscribirPanel(panel, antes); });
    Ventana().EscribirPanel(panel, texto);
    etiqueta->ensurePolished();
    // The label's own measure: the text with the panel's box and indent around it.
    QVERIFY2(etiqueta->sizeHint().width() <= etiqueta->width(),
             qPrintable(QStringLiteral("\"%1\" needs %2 px, panel %3 is %4 px (%5)")
                            .arg(texto)
                            .arg(etiqueta->sizeHint().width())
                            .arg(panel)
                            .arg(etiqueta->width())
                            .arg(QFontInfo(etiqueta->font()).family())));
    // The panel stays inside the bar.
    QVERIFY(etiqueta->geometry().right() < Ventana().StatusBar1()->width());
}

void TestVentana::cargaFijaLaConfiguracionRegional() {
    // The load (in initTestCase) saved the user's values and forced the program's.
    QStringList guardados;
    for (const auto &v : gsConfgRegional)
        guardados.append(v.value_or(QStringLiteral("<nada>")));
    QCOMPARE(guardados, ValoresDelUsuario());
    QCOMPARE(ValoresRegionales(), ValoresDelPrograma());
    QCOMPARE(Ventana().mostrar_salir, true);
}

// The window's outer size centred on the whole screen; a maximised window stays where it is.
void TestVentana::centrado_data() {
    QTest::addColumn<bool>("maximizada");
    QTest::newRow("normal") << false;
    QTest::newRow("maximizada") << true;
}

void TestVentana::centrado() {
    QFETCH(bool, maximizada);
    QWidget otra;
    otra.setGeometry(10, 20, 300, 200);
    if (maximizada)
        otra.setWindowState(Qt::WindowMaximized);
    const QPoint antes = otra.pos();

    CentrarFormulario(otra);

    if (maximizada) {
        QCOMPARE(otra.pos(), antes);
        return;
    }
    // Once on screen with the frame the platform gives it, the outer rectangle sits in the
    // middle. The frame of a real window manager is tested under openbox (tst_centrado).
    otra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otra));
    const QPoint medio = otra.screen()->geometry().center();
    QTRY_VERIFY2((otra.frameGeometry().center() - medio).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("outer %1,%2 %3x%4")
                                .arg(otra.frameGeometry().x())
                                .arg(otra.frameGeometry().y())
                                .arg(otra.frameGeometry().width())
                                .arg(otra.frameGeometry().height())));
    QVERIFY(otra.frameGeometry().height() > otra.height()); // framed: the test means something
}

// Before a login, or after the first activation, an activation changes nothing.
void TestVentana::activacionesQueNoHacenNada_data() {
    QTest::addColumn<bool>("primeraVez");
    QTest::addColumn<bool>("conectado");
    QTest::newRow("antes del ingreso") << true << false;
    QTest::newRow("ya configurada") << false << true;
    QTest::newRow("ninguna") << false << false;
}

void TestVentana::activacionesQueNoHacenNada() {
    QFETCH(bool, primeraVez);
    QFETCH(bool, conectado);
    EstadoSesion &g = Glob_PpalGeneral;
    g.gbPrimeraVez = primeraVez;
    g.gbConectado = conectado;
    g.gsParametros = QStringLiteral("sin tocar");
    Ventana().EscribirPanel(4, QStringLiteral("fecha previa"));
    Superpuesta(QStringLiteral("ImgPRE"))->show();

    QVERIFY(Reactivar());

    QCOMPARE(g.gbPrimeraVez, primeraVez);
    QCOMPARE(g.gsParametros, QStringLiteral("sin tocar"));
    QCOMPARE(Ventana().TextoPanel(4), QStringLiteral("fecha previa"));
    QVERIFY(Visible(QStringLiteral("ImgPRE")));
    QVERIFY(cajas_->propias.isEmpty());
    QCOMPARE(terminaciones_, 0);
}

// Yes or OK restores the user's regional settings and lets the window close; any other answer
// keeps it open with everything as it was.
void TestVentana::preguntaDeSalida_data() {
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("Sí") << int(ui::IDYES) << true;
    QTest::newRow("Aceptar") << int(ui::IDOK) << true;
    QTest::newRow("No") << int(ui::IDNO) << false;
    QTest::newRow("Cancelar") << int(ui::IDCANCEL) << false;
}

void TestVentana::preguntaDeSalida() {
    QFETCH(int, respuesta);
    QFETCH(bool, cierra);
    EstadoSesion &g = Glob_PpalGeneral;
    g.gsMsgSalirTexto = QStringLiteral("¿Desea salir del sistema?");
    g.gsMsgSalirTitulo = QStringLiteral("Salir");
    g.giMsgSalirBoton = 4;
    g.giMsgSalirTipoVentana = 32;
    g.giMsgSalirBotonDefault = 0;
    g.gsMsgSalirHelp.clear();
    cajas_->respuesta = respuesta;
    PrepararTresEstados();

    QCOMPARE(Ventana().close(), cierra);

    QCOMPARE(cajas_->sistema.size(), 1);
    QCOMPARE(cajas_->sistema[0].texto, g.gsMsgSalirTexto);
    QCOMPARE(cajas_->sistema[0].titulo, g.gsMsgSalirTitulo);
    QCOMPARE(cajas_->sistema[0].estilo, 36);
    QCOMPARE(cajas_->sistema[0].helpFile, QString());
    QCOMPARE(Ventana().isVisible(), !cierra);
    QCOMPARE(ValoresRegionales(), cierra ? ValoresDelUsuario() : ValoresDelPrograma());
    if (!cierra) {
        QVERIFY(Ventana().perPRE);
        QVERIFY(Visible(QStringLiteral("ImgCRE")));
    }
    QCOMPARE(terminaciones_, 0);
}

// The style is the sum of the three codes; a help file adds its button. No catalogue row leaves
// everything empty: OK alone, which closes.
void TestVentana::estiloDeLaPregunta_data() {
    QTest::addColumn<int>("boton");
    QTest::addColumn<int>("tipoVentana");
    QTest::addColumn<int>("botonDefault");
    QTest::addColumn<QString>("ayuda");
    QTest::addColumn<int>("estilo");
    QTest::newRow("sin fila en el catálogo") << 0 << 0 << 0 << QString() << 0;
    QTest::newRow("sí/no, pregunta, segundo") << 4 << 32 << 256 << QString() << 292;
    QTest::newRow("con ayuda") << 1 << 48 << 0 << QStringLiteral("C:\\ayuda\\velto.hlp") << 49;
    QTest::newRow("suma fuera de rango") << 32767 << 32767 << 0 << QString() << 0;
}

void TestVentana::estiloDeLaPregunta() {
    QFETCH(int, boton);
    QFETCH(int, tipoVentana);
    QFETCH(int, botonDefault);
    QFETCH(QString, ayuda);
    QFETCH(int, estilo);
    EstadoSesion &g = Glob_PpalGeneral;
    g.gsMsgSalirTexto.clear();
    g.gsMsgSalirTitulo.clear();
    g.giMsgSalirBoton = static_cast<std::int16_t>(boton);
    g.giMsgSalirTipoVentana = static_cast<std::int16_t>(tipoVentana);
    g.giMsgSalirBotonDefault = static_cast<std::int16_t>(botonDefault);
    g.gsMsgSalirHelp = ayuda;
    cajas_->respuesta = ui::IDOK;

    QVERIFY(Ventana().close());

    QCOMPARE(cajas_->sistema.size(), 1);
    QCOMPARE(cajas_->sistema[0].estilo, estilo);
    QCOMPARE(cajas_->sistema[0].helpFile, ayuda);
    QCOMPARE(cajas_->sistema[0].texto, QString());
    QVERIFY(!Ventana().isVisible());
}

void TestVentana::sinMostrarSalirCierraSinPreguntar() {
    Ventana().mostrar_salir = false;
    QVERIFY(Ventana().close());
    QVERIFY(cajas_->sistema.isEmpty());
    QVERIFY(!Ventana().isVisible());
    QCOMPARE(ValoresRegionales(), ValoresDelPrograma());
}

// PRE permitted, CRE assigned but refused, BIE not assigned.
void TestVentana::PrepararTresEstados() {
    Ventana().PrepararModulo(QStringLiteral("Presupuesto"), true);
    Ventana().PrepararModulo(QStringLiteral("Crédito Público"), false);
}

void TestVentana::resaltado_data() {
    QTest::addColumn<QString>("zona");
    QTest::addColumn<QStringList>("visibles");
    QTest::addColumn<QString>("recurso"); // of the zone's own overlay
    QTest::addColumn<int>("puntero");
    QTest::newRow("permitido") << "lblPRE" << QStringList{"ImgPRE"} << ":/velto/modulos/PRE.svg"
                               << int(ui::Puntero::Mano);
    QTest::newRow("asignado sin permiso")
        << "lblCRE" << QStringList{"ImgCRE"} << ":/velto/modulos/CRE_gris.svg" << int(ui::Puntero::Prohibido);
    QTest::newRow("sin asignar") << "lblBIE" << QStringList{"ImgBIE"} << "" << int(ui::Puntero::Prohibido);
    QTest::newRow("área de los módulos") << "Lbl_MODULOS" << QStringList{} << "" << int(ui::Puntero::Default);
    QTest::newRow("área de los enlaces") << "lblURLs" << QStringList{} << "" << int(ui::Puntero::Default);
    QTest::newRow("fondo") << "PicFondo" << QStringList{} << "" << int(ui::Puntero::Default);
    QTest::newRow("sitio del producto") << "lblURLVELTO" << QStringList{"ImgURLVELTO"} << ":/velto/links/velto.svg"
                                        << int(ui::Puntero::Mano);
    QTest::newRow("Zurpa") << "lblURLZURPA" << QStringList{"ImgURLZURPA"} << ":/velto/links/zurpa.svg"
                           << int(ui::Puntero::Mano);
    QTest::newRow("Nolfe") << "lblURLNOLFE" << QStringList{"ImgURLNOLFE"} << ":/velto/links/nolfe.svg"
                           << int(ui::Puntero::Mano);
}

void TestVentana::resaltado() {
    QFETCH(QString, zona);
    QFETCH(QStringList, visibles);
    QFETCH(QString, recurso);
    QFETCH(int, puntero);
    PrepararTresEstados();
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCRE"}); // the greyed tile shows at once

    // From a state that every handler changes: another tile highlighted, the hourglass, the
    // mouse resting on the status bar, which has no handlers.
    Mover(Punto(QStringLiteral("Panel1")));
    Ventana().ResaltarModulo(QStringLiteral("TES"));
    ui::FijarPuntero(ui::Puntero::RelojArena);
    // The tile area's centre lies over a tile: a spot of its own, away from the hot spots.
    if (zona == u"PicFondo")
        Mover(PuntoFondo());
    else if (zona == u"Lbl_MODULOS")
        Mover(Punto(zona, QPoint(40, 300)));
    else
        Mover(Punto(zona));

    // A link's hover leaves the tile highlight alone.
    if (zona.startsWith(u"lblURL") && zona != u"lblURLs") {
        visibles.append(QStringLiteral("ImgTES"));
        visibles.sort();
    }
    QCOMPARE(SuperpuestasVisibles(), visibles);
    if (!recurso.isEmpty() || zona == u"lblBIE")
        QCOMPARE(Superpuesta(zona.sliced(3).prepend(u"Img"))->Recurso(), recurso);
    QCOMPARE(int(ui::PunteroActual()), puntero);
    // Hovering changes neither the flags nor the pictures.
    QVERIFY(Ventana().perPRE);
    QVERIFY(!Ventana().perCRE);
    QCOMPARE(Superpuesta(QStringLiteral("ImgCRE"))->Recurso(), QStringLiteral(":/velto/modulos/CRE_gris.svg"));
}

void TestVentana::otroModuloApagaElAnterior() {
    PrepararTresEstados();
    Ventana().PrepararModulo(QStringLiteral("Contabilidad"), true);
    Mover(PuntoAreaModulos());
    Mover(Punto(QStringLiteral("lblPRE")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgPRE"});
    Mover(Punto(QStringLiteral("lblCTA")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCTA"});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Mano);
    Mover(Punto(QStringLiteral("lblCRE")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgCRE"});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Prohibido);
}

// A link's hover leaves the tiles alone; the next tile hover hides the link again.
void TestVentana::enlaceNoApagaLosModulos() {
    PrepararTresEstados();
    Mover(PuntoAreaModulos());
    Mover(Punto(QStringLiteral("lblPRE")));
    Mover(Punto(QStringLiteral("lblURLZURPA")));
    QCOMPARE(SuperpuestasVisibles(), (QStringList{"ImgPRE", "ImgURLZURPA"}));
    Mover(Punto(QStringLiteral("lblURLNOLFE")));
    QCOMPARE(SuperpuestasVisibles(), (QStringList{"ImgPRE", "ImgURLNOLFE", "ImgURLZURPA"}));
    Mover(Punto(QStringLiteral("lblBIE")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgBIE"});
}

// Once shown, the overlay lies over its hot spot: further movement reaches the overlay, which
// has no hover handler, so nothing changes until another control is reached.
void TestVentana::imagenVisibleTapaSuZona() {
    PrepararTresEstados();
    Mover(PuntoAreaModulos());
    Mover(Punto(QStringLiteral("lblPRE")));
    ui::FijarPuntero(ui::Puntero::Default);
    Mover(Punto(QStringLiteral("lblPRE"), QPoint(30, 20)));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgPRE"});

    // The greyed tile, shown from the start, covers its hot spot in the same way.
    Ventana().ResaltarModulo(QStringLiteral("CRE"));
    Mover(Punto(QStringLiteral("lblCRE"), QPoint(50, 20)));
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
}

void TestVentana::zonaApagaTambienLosGrises() {
    PrepararTresEstados();
    Ventana().PrepararModulo(QStringLiteral("Personal"), false);
    QCOMPARE(SuperpuestasVisibles(), (QStringList{"ImgCRE", "ImgPER"}));
    Mover(PuntoAreaModulos());
    QCOMPARE(SuperpuestasVisibles(), QStringList{});
    QCOMPARE(ui::PunteroActual(), ui::Puntero::Default);
    // A greyed tile comes back only over its own hot spot.
    Mover(Punto(QStringLiteral("lblPER")));
    QCOMPARE(SuperpuestasVisibles(), QStringList{"ImgPER"});
    QCOMPARE(Superpuesta(QStringLiteral("ImgPER"))->Recurso(), QStringLiteral(":/velto/modulos/PER_gris.svg"));
}

// The click on a shown link hands "https://" + address + "/" to the browser; only the product
// site's highlight goes away at once.
void TestVentana::enlaces_data() {
    QTest::addColumn<QString>("zona");
    QTest::addColumn<QString>("imagen");
    QTest::addColumn<int>("propiedad"); // 0 sURL_VELTO, 1 sURL_ZURPA, 2 sURL_NOLFE_WEB
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<bool>("sigueVisible");
    QTest::newRow("producto") << "lblURLVELTO"
                              << "ImgURLVELTO" << 0 << "www.velto.com.ar"
                              << "https://www.velto.com.ar/" << false;
    QTest::newRow("Zurpa") << "lblURLZURPA"
                           << "ImgURLZURPA" << 1 << "www.zurpa.com.ar"
                           << "https://www.zurpa.com.ar/" << true;
    QTest::newRow("Nolfe con ruta") << "lblURLNOLFE"
                                    << "ImgURLNOLFE" << 2 << "www.velto.com.ar/suitevelto"
                                    << "https://www.velto.com.ar/suitevelto/" << true;
    QTest::newRow("dirección vacía") << "lblURLZURPA"
                                     << "ImgURLZURPA" << 1 << ""
                                     << "https:///" << true;
}

void TestVentana::enlaces() {
    QFETCH(QString, zona);
    QFETCH(QString, imagen);
    QFETCH(int, propiedad);
    QFETCH(QString, valor);
    QFETCH(QString, direccion);
    QFETCH(bool, sigueVisible);
    frmLogin &login = frmLogin::Instancia();
    QString frmLogin::*const propiedades[] = {&frmLogin::sURL_VELTO, &frmLogin::sURL_ZURPA, &frmLogin::sURL_NOLFE_WEB};
    login.sURL_VELTO = QStringLiteral("velto.invalid");
    login.sURL_ZURPA = QStringLiteral("zurpa.invalid");
    login.sURL_NOLFE_WEB = QStringLiteral("nolfe.invalid");
    login.*propiedades[propiedad] = valor;

    Mover(PuntoAreaModulos());
    Clic(Punto(zona));

    QCOMPARE(direcciones_, QStringList{direccion});
    QCOMPARE(Visible(imagen), sigueVisible);
    QVERIFY(cajas_->propias.isEmpty());
    QVERIFY(cajas_->sistema.isEmpty());
    // The highlight that stays goes with the next move onto an area.
    Mover(Punto(QStringLiteral("lblURLs"), QPoint(5, 5)));
    QVERIFY(!Visible(imagen));
}

// The click lands on the tile's overlay. Only a permitted module goes on to the launch: here the
// server's log folders are missing, so the launch reports the first one and closes the window,
// whose exit question is answered No.
void TestVentana::clicEnModulos_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("lanza");
    QTest::newRow("permitido") << "PRE" << true;
    QTest::newRow("asignado sin permiso") << "CRE" << false;
    QTest::newRow("sin asignar") << "BIE" << false;
}

void TestVentana::clicEnModulos() {
    QFETCH(QString, codigo);
    QFETCH(bool, lanza);
    PrepararTresEstados();
    PrepararServidorInexistente();
    const EstadoSesion &g = Glob_PpalGeneral;
    cajas_->respuesta = ui::IDNO;

    Mover(PuntoAreaModulos());
    Clic(Punto(QStringLiteral("lbl") + codigo));

    QCOMPARE(SuperpuestasVisibles(), QStringList{QStringLiteral("Img") + codigo});
    if (lanza) {
        QCOMPARE(cajas_->propias.size(), 1);
        QVERIFY2(cajas_->propias[0].startsWith(
                     QStringLiteral("Este usuario no tiene Acceso de Lectura/Escritura a la Carpeta ") +
                     QDir::toNativeSeparators(QString(g.gsVeltoHome + "LogsFiles/errores rpt").replace('\\', '/'))),
                 qPrintable(cajas_->propias[0]));
        QCOMPARE(cajas_->sistema.size(), 1);
        QCOMPARE(cajas_->sistema[0].texto, QStringLiteral("¿Salir?"));
    } else {
        QVERIFY(cajas_->propias.isEmpty());
        QVERIFY(cajas_->sistema.isEmpty());
    }
    QVERIFY(Ventana().isVisible());
}

QTEST_MAIN(TestVentana)
#include "tst_ventana.moc"

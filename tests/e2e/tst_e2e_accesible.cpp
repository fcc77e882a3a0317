// The real launcher as a screen-reader user meets it: its windows read through the accessibility
// bus (lector_atspi.py, the way a screen reader reads them), a whole session by keyboard only up
// to a started module, the mouse still ruling when it moves, and the focused tile on screen at
// device pixel ratios 1 and 2.

#include "e2e/CarpetaServidor.h"
#include "e2e/EsperasE2E.h"
#include "e2e/VeltoReal.h"
#include "support/ServidorPrueba.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace e2e;

namespace {

// One object of the tree as the reader printed it.
struct Objeto {
    QString rol, nombre, descripcion;
    QStringList estados, acciones;
    std::optional<QString> texto;
    QRect lugar;
};

struct Arbol {
    QList<Objeto> objetos;
    QString error;

    QList<Objeto> Buscar(const QString &rol, const QString &nombre) const
    {
        QList<Objeto> hallados;
        for (const Objeto &o : objetos)
            if (o.rol == rol && o.nombre == nombre)
                hallados << o;
        return hallados;
    }
};

// Reads the tree of the launcher's process once every object given as "role:name" is in it.
Arbol Leer(qint64 pid, const QStringList &esperar, const QString &accion = {})
{
    QStringList args{QStringLiteral(E2E_CARPETA_FUENTES "/tests/e2e/lector_atspi.py"), QString::number(pid),
                     QStringLiteral("--timeout"), QStringLiteral("30")};
    for (const QString &e : esperar)
        args << QStringLiteral("--esperar") << e;
    if (!accion.isEmpty())
        args << QStringLiteral("--accion") << accion;
    QProcess lector;
    lector.start(QStringLiteral(VELTO_PYTHON3), args);
    Arbol arbol;
    if (!lector.waitForFinished(60000)) {
        lector.kill();
        lector.waitForFinished();
        arbol.error = QStringLiteral("the reader did not end");
        return arbol;
    }
    const QJsonObject raiz = QJsonDocument::fromJson(lector.readAllStandardOutput()).object();
    arbol.error = raiz.value(QStringLiteral("error")).toString();
    if (lector.exitCode() != 0 && arbol.error.isEmpty())
        arbol.error = QString::fromUtf8(lector.readAllStandardError());
    for (const QJsonValue &v : raiz.value(QStringLiteral("arbol")).toArray()) {
        const QJsonObject o = v.toObject();
        Objeto obj;
        obj.rol = o.value(QStringLiteral("rol")).toString();
        obj.nombre = o.value(QStringLiteral("nombre")).toString();
        obj.descripcion = o.value(QStringLiteral("descripcion")).toString();
        for (const QJsonValue &e : o.value(QStringLiteral("estados")).toArray())
            obj.estados << e.toString();
        for (const QJsonValue &a : o.value(QStringLiteral("acciones")).toArray())
            obj.acciones << a.toObject().value(QStringLiteral("nombre")).toString();
        if (o.value(QStringLiteral("texto")).isString())
            obj.texto = o.value(QStringLiteral("texto")).toString();
        const QJsonArray l = o.value(QStringLiteral("lugar")).toArray();
        if (l.size() == 4)
            obj.lugar = QRect(l[0].toInt(), l[1].toInt(), l[2].toInt(), l[3].toInt());
        arbol.objetos << obj;
    }
    return arbol;
}

struct Arranque {
    QStringList argumentos;
    QString carpeta;
};

std::optional<Arranque> LeerArranque(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Arranque a;
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (linea.section(QLatin1Char('\t'), 0, 0) == QLatin1String("arg"))
            a.argumentos << linea.section(QLatin1Char('\t'), 1);
        else if (linea.section(QLatin1Char('\t'), 0, 0) == QLatin1String("cwd"))
            a.carpeta = linea.section(QLatin1Char('\t'), 1);
    }
    return a;
}

bool FocoEn(Velto &velto, const QString &control)
{
    return velto.Esperar([&](const Estado &e) { return e.foco == control; }, 10000);
}

bool Visible(const Estado &e, const QString &control)
{
    const Ventana *p = e.Buscar(QStringLiteral("FrmInicio"));
    const Control *c = p ? p->Buscar(control) : nullptr;
    return c && c->visible;
}

// The mean difference per channel between two images of one size.
double Diferencia(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    double suma = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            suma += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return suma / (3.0 * a.width() * a.height());
}

// The tile picture as the artwork draws it at this many device pixels, over the tile area's colour.
QImage Referencia(const QString &svg, QSize tamano)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(QColor(0xED, 0xF1, 0xF5));
    QSvgRenderer dibujo(svg);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    dibujo.render(&pintor);
    return imagen;
}

} // namespace

class TstE2eAccesible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void arbol_data();
    void arbol();
    void sesionPorTeclado();
    void focoEnPantalla_data();
    void focoEnPantalla();

private:
    // Starts the launcher served to assistive technology and logs in by keyboard only.
    void Ingresar(Velto &velto, const QStringList &extra = {});

    QTemporaryDir dir_;
    QString servidor_;
    QString carpetaLanzador_;
    std::unique_ptr<prueba::GuardaParametro> guardaHome_;
    std::unique_ptr<Velto> velto_;
    Arbol login_, principal_;
};

void TstE2eAccesible::initTestCase()
{
    QVERIFY(dir_.isValid());
    servidor_ = dir_.filePath(QStringLiteral("servidor")) + QLatin1Char('/');
    carpetaLanzador_ = QFileInfo(QStringLiteral(VELTO_EXE_PRUEBA)).absolutePath();
    const QString armada = ArmarCarpetaServidor(QStringLiteral(E2E_CARPETA_FUENTES), servidor_,
                                                QStringLiteral(VELTO_MODULO_PRUEBA), carpetaLanzador_);
    QVERIFY2(armada.isEmpty(), qPrintable(armada));
    guardaHome_ = std::make_unique<prueba::GuardaParametro>(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"));
    QVERIFY(guardaHome_->ok());
    QVERIFY(prueba::FijarParametro(QStringLiteral("CAS"), QStringLiteral("VELTO_HOME"), servidor_));
    QVERIFY(QDir().mkpath(QStringLiteral(E2E_CARPETA_BINARIA "/capturas")));

    // One session read twice: with the login window up, and with the main window ready.
    velto_ = std::make_unique<Velto>();
    QVERIFY(velto_->Iniciar({}, {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}));
    QVERIFY2(velto_->Esperar(LoginListo), qPrintable(Resumen(velto_->ultimo())));
    login_ = Leer(velto_->Proceso().processId(), {QStringLiteral("password text:Contraseña")});
    QVERIFY2(login_.error.isEmpty(), qPrintable(login_.error));
}

void TstE2eAccesible::cleanupTestCase()
{
    velto_.reset();
    guardaHome_.reset();
}

void TstE2eAccesible::Ingresar(Velto &velto, const QStringList &extra)
{
    if (!velto.Corriendo()) {
        QVERIFY(velto.Iniciar({}, QStringList{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")} + extra));
        QVERIFY2(velto.Esperar(LoginListo), qPrintable(Resumen(velto.ultimo())));
    }
    // The window is given the focus as a window manager gives it; from there on only keys.
    QVERIFY(Enfocar(*velto.ultimo().Buscar(QStringLiteral("frmLogin"))));
    QVERIFY(FocoEn(velto, QStringLiteral("textLoginName")));
    QVERIFY(Escribir(QStringLiteral("demo")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY(FocoEn(velto, QStringLiteral("textPassword")));
    QVERIFY(Escribir(QStringLiteral("demo")));
    QVERIFY(Tecla(QStringLiteral("Return")));
    QVERIFY2(velto.Esperar(PrincipalListo), qPrintable(Resumen(velto.ultimo())));
}

// Every control a screen reader meets: its role, name, states, description, text and actions.
// "*" leaves a column unchecked; a role of "-" means no object of that name and role at all.
void TstE2eAccesible::arbol_data()
{
    QTest::addColumn<QString>("ventana"); // "login" or "principal"
    QTest::addColumn<QString>("rol");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("con");
    QTest::addColumn<QStringList>("sin");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("acciones");
    const QStringList usable{"enabled", "sensitive", "focusable", "showing", "visible"};
    const QStringList nada;
    const QStringList pulsar{"Press", "SetFocus"};
    auto fila = [](const char *caso, const char *ventana, const char *rol, const QString &nombre, QStringList con,
                   QStringList sin, const QString &desc, const QString &texto, const QStringList &acciones) {
        QTest::newRow(caso) << QString::fromLatin1(ventana) << QString::fromLatin1(rol) << nombre << con << sin << desc
                            << texto << acciones;
    };
    fila("ventana de ingreso", "login", "dialog", " Inicio de sesión a VELTO", {"active", "showing"}, nada, "*", "*",
         {});
    fila("caja de usuario", "login", "text", "Usuario", {"editable", "focusable", "showing"}, nada, "*", "*",
         {"SetFocus"});
    fila("caja de contraseña", "login", "password text", "Contraseña", {"editable", "focusable", "showing"}, nada, "*",
         "", {"SetFocus"});
    fila("etiqueta de usuario", "login", "label", "Usuario: ", {"showing"}, nada, "*", "*", {});

    fila("ventana principal", "principal", "frame", "Municipalidad de San Telmo del Valle", {"active", "showing"}, nada,
         "*", "*", {});
    fila("módulo permitido", "principal", "push button", "Presupuesto", usable, nada, "", "*", pulsar);
    fila("módulo con acento", "principal", "push button", "Ingresos Públicos", usable, nada, "", "*", pulsar);
    fila("módulo gris", "principal", "push button", "Crédito Público", {"showing"},
         {"enabled", "sensitive", "focusable"}, "No permitido", "*", {});
    fila("módulo sin asignar", "principal", "-", "Bienes Físicos", nada, nada, "*", "*", {});
    fila("sitio del producto", "principal", "link", "VELTO", usable, nada, "https://www.velto.com.ar/", "*", pulsar);
    fila("Zurpa", "principal", "link", "Zurpa", usable, nada, "https://www.zurpa.com.ar/", "*", pulsar);
    fila("Nolfe", "principal", "link", "Nolfe", usable, nada, "https://www.velto.com.ar/suitevelto/", "*", pulsar);
    fila("panel de estado", "principal", "label", "Estado", {"showing"}, nada, "", "Seleccione el sistema a usar", {});
    fila("panel de versión", "principal", "label", "Versión", {"showing"}, nada, "", "V.7.0.1", {});
    fila("panel de usuario", "principal", "label", "Usuario", {"showing"}, nada, "", "DEMO", {});
    fila("panel de fecha", "principal", "label", "Fecha", {"showing"}, nada, "", "*", {});
    fila("panel de entorno", "principal", "label", "Entorno", {"showing"}, nada, "", "Prod", {});
    fila("panel de ejecución", "principal", "label", "Ejecución", {"showing"}, nada, "Tipo de ejecución remota o local",
         " ? ", {});
}

void TstE2eAccesible::arbol()
{
    QFETCH(QString, ventana);
    QFETCH(QString, rol);
    QFETCH(QString, nombre);
    QFETCH(QStringList, con);
    QFETCH(QStringList, sin);
    QFETCH(QString, descripcion);
    QFETCH(QString, texto);
    QFETCH(QStringList, acciones);
    if (ventana == u"principal" && principal_.objetos.isEmpty()) {
        Ingresar(*velto_);
        if (QTest::currentTestFailed())
            return;
        principal_ = Leer(velto_->Proceso().processId(),
                          {QStringLiteral("push button:Presupuesto"), QStringLiteral("push button:Crédito Público")});
        QVERIFY2(principal_.error.isEmpty(), qPrintable(principal_.error));
    }
    const Arbol &arbol = ventana == u"login" ? login_ : principal_;

    if (rol == u"-") {
        for (const Objeto &o : arbol.objetos)
            QVERIFY2(o.nombre != nombre || !o.estados.contains(u"showing"), qPrintable(o.rol));
        return;
    }
    // Only the window on screen counts: the login window stays in the tree, hidden, once closed.
    QList<Objeto> hallados;
    for (const Objeto &o : arbol.Buscar(rol, nombre))
        if (o.estados.contains(u"showing"))
            hallados << o;
    QCOMPARE(hallados.size(), 1);
    const Objeto &o = hallados.first();
    for (const QString &e : con)
        QVERIFY2(o.estados.contains(e), qPrintable(e + QStringLiteral(" in ") + o.estados.join(u',')));
    for (const QString &e : sin)
        QVERIFY2(!o.estados.contains(e), qPrintable(e + QStringLiteral(" in ") + o.estados.join(u',')));
    if (descripcion != u"*")
        QCOMPARE(o.descripcion, descripcion);
    if (texto != u"*") {
        QVERIFY(o.texto.has_value());
        QCOMPARE(*o.texto, texto);
    }
    QCOMPARE(o.acciones, acciones);
}

// After the login by keyboard: Tab to the first permitted tile, the arrows along the tiles,
// the greyed tile never reached, Enter starting the module with the session's command line.
// Then the mouse moves and its hover rules win, and a screen reader's press starts a module.
void TstE2eAccesible::sesionPorTeclado()
{
    Velto &velto = *velto_;
    if (principal_.objetos.isEmpty())
        Ingresar(velto);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(Tecla(QStringLiteral("Tab")));
    QVERIFY(FocoEn(velto, QStringLiteral("lblPRE")));
    QVERIFY(velto.Esperar([](const Estado &e) { return Visible(e, QStringLiteral("ImgPRE")); }));
    const Arbol enfocado = Leer(velto.Proceso().processId(), {QStringLiteral("push button:Presupuesto")});
    const QList<Objeto> pre = enfocado.Buscar(QStringLiteral("push button"), QStringLiteral("Presupuesto"));
    QCOMPARE(pre.size(), 1);
    QVERIFY2(pre.first().estados.contains(u"focused"), qPrintable(pre.first().estados.join(u',')));

    // ING, then the next permitted tile below it: the greyed CRE is passed over.
    QVERIFY(Tecla(QStringLiteral("Down")));
    QVERIFY(FocoEn(velto, QStringLiteral("lblING")));
    QVERIFY(Tecla(QStringLiteral("Down")));
    QVERIFY(FocoEn(velto, QStringLiteral("lblCTA")));
    // Round the whole ring of controls: CRE never takes the focus.
    QStringList vistos;
    for (int i = 0; i < 10; ++i) {
        QVERIFY(Tecla(QStringLiteral("Tab")));
        const QString antes = velto.ultimo().foco;
        velto.Esperar([&](const Estado &e) { return e.foco != antes; }, 5000);
        vistos << velto.ultimo().foco;
    }
    QVERIFY2(!vistos.contains(QStringLiteral("lblCRE")), qPrintable(vistos.join(u' ')));
    QVERIFY2(vistos.contains(QStringLiteral("lblURLNOLFE")), qPrintable(vistos.join(u' ')));

    // Back to PRE by Shift+Tab, and Enter.
    for (int i = 0; i < 12 && velto.ultimo().foco != QLatin1String("lblPRE"); ++i) {
        const QString antes = velto.ultimo().foco;
        QVERIFY(Tecla(QStringLiteral("shift+Tab")));
        velto.Esperar([&](const Estado &e) { return e.foco != antes; }, 5000);
    }
    QCOMPARE(velto.ultimo().foco, QStringLiteral("lblPRE"));
    QVERIFY(Tecla(QStringLiteral("Return")));
    const QString registro = servidor_ + QStringLiteral("presupuesto/presupuesto.exe.salida");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registro), 20000);
    const std::optional<Arranque> arranque = LeerArranque(registro);
    QVERIFY(arranque.has_value());
    QCOMPARE(arranque->argumentos,
             (QStringList{QStringLiteral("DEMO"), QStringLiteral("DEMO"), servidor_, QStringLiteral("V.7.0.1")}));
    QVERIFY(!QFile::exists(servidor_ + QStringLiteral("credito/credito.exe.salida")));

    // The mouse moves over CTA: its highlight and the hand; the focus stays on PRE.
    const Ventana *p = velto.ultimo().Buscar(QStringLiteral("FrmInicio"));
    QVERIFY(p);
    const Control *cta = p->Buscar(QStringLiteral("lblCTA"));
    QVERIFY(cta);
    QVERIFY(MoverA(cta->Centro()));
    QVERIFY(velto.Esperar([](const Estado &e) {
        return Visible(e, QStringLiteral("ImgCTA")) && !Visible(e, QStringLiteral("ImgPRE")) &&
               e.puntero == int(Qt::BitmapCursor);
    }));
    QCOMPARE(velto.ultimo().foco, QStringLiteral("lblPRE"));

    // A screen reader's press on a tile starts it as well, through the same launch.
    const Arbol pulsado =
        Leer(velto.Proceso().processId(), {QStringLiteral("push button:Tesorería")}, QStringLiteral("Tesorería"));
    QVERIFY2(pulsado.error.isEmpty(), qPrintable(pulsado.error));
    const QString registroTes = servidor_ + QStringLiteral("tesoreria/tesoreria.exe.salida");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(registroTes), 20000);
    QCOMPARE(LeerArranque(registroTes)->argumentos, arranque->argumentos);
}

// The focused tile on screen, saved under the build folder: the picture crisp at the device
// pixel ratio, the ring around it where the picture is, the screen reader's place of the tile
// on the picture.
void TstE2eAccesible::focoEnPantalla_data()
{
    QTest::addColumn<int>("ratio");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
}

void TstE2eAccesible::focoEnPantalla()
{
    QFETCH(int, ratio);
    velto_.reset(); // one launcher at a time: a second one stops at the previous-instance check
    Velto velto;
    Ingresar(velto, {QStringLiteral("QT_SCALE_FACTOR=%1").arg(ratio)});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Tecla(QStringLiteral("Tab")));
    QVERIFY(FocoEn(velto, QStringLiteral("lblPRE")));
    QVERIFY(velto.Esperar([](const Estado &e) { return Visible(e, QStringLiteral("ImgPRE")); }));
    const Arbol arbol = Leer(velto.Proceso().processId(), {QStringLiteral("push button:Presupuesto")});
    QVERIFY2(arbol.error.isEmpty(), qPrintable(arbol.error));

    const Ventana *p = velto.ultimo().Buscar(QStringLiteral("FrmInicio"));
    QVERIFY(p);
    const std::optional<QRect> cliente = GeometriaX(p->xid);
    QVERIFY(cliente.has_value());
    // The tile's picture in device pixels: 538, 90 and 400 x 40 in the window, times the ratio.
    const QRect dibujo(cliente->x() + 538 * ratio, cliente->y() + 90 * ratio, 400 * ratio, 40 * ratio);

    const QString archivo = QStringLiteral(E2E_CARPETA_BINARIA "/capturas/foco_ratio%1.png").arg(ratio);
    QVERIFY(Captura(archivo));
    const QImage pantalla = QImage(archivo).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!pantalla.isNull());
    pantalla.copy(dibujo.adjusted(-12 * ratio, -12 * ratio, 12 * ratio, 12 * ratio))
        .save(QStringLiteral(E2E_CARPETA_BINARIA "/capturas/foco_ratio%1_modulo.png").arg(ratio));

    // Crisp: the picture on screen is the artwork drawn at this size, not a smaller one enlarged.
    const QString svg = QStringLiteral(E2E_CARPETA_FUENTES "/resources/modulos/PRE.svg");
    const QImage enPantalla = pantalla.copy(dibujo);
    const QImage nitida = Referencia(svg, dibujo.size());
    const double aNitida = Diferencia(enPantalla, nitida);
    QVERIFY2(aNitida < 4, qPrintable(QString::number(aNitida)));
    if (ratio > 1) {
        const QImage agrandada = Referencia(svg, dibujo.size() / ratio).scaled(dibujo.size());
        QVERIFY2(aNitida * 2 < Diferencia(agrandada, nitida), qPrintable(QString::number(aNitida)));
    }

    // The ring's dark line runs 2 to 3 pixels (times the ratio) outside the picture, all round.
    const QColor oscuro(16, 60, 130);
    auto esOscuro = [&](QPoint punto) {
        const QColor c = pantalla.pixelColor(punto);
        return std::abs(c.red() - oscuro.red()) < 40 && std::abs(c.green() - oscuro.green()) < 40 &&
               std::abs(c.blue() - oscuro.blue()) < 40;
    };
    const int fuera = 2 * ratio + 1;
    for (const QPoint punto :
         {QPoint(dibujo.center().x(), dibujo.top() - fuera), QPoint(dibujo.center().x(), dibujo.bottom() + fuera),
          QPoint(dibujo.left() - fuera, dibujo.center().y()), QPoint(dibujo.right() + fuera, dibujo.center().y())})
        QVERIFY2(esOscuro(punto),
                 qPrintable(
                     QStringLiteral("%1,%2 %3").arg(punto.x()).arg(punto.y()).arg(pantalla.pixelColor(punto).name())));

    // The screen reader's tile lies on the picture. The accessibility bridge of Qt 6.4 gives
    // places in device-independent pixels; a bridge that gives device pixels passes as well.
    const QList<Objeto> pre = arbol.Buscar(QStringLiteral("push button"), QStringLiteral("Presupuesto"));
    QCOMPARE(pre.size(), 1);
    const QRect lugar = pre.first().lugar;
    const QRect enDispositivo =
        lugar.width() >= dibujo.width() - ratio ? lugar : QRect(lugar.topLeft() * ratio, lugar.size() * ratio);
    QVERIFY2(
        enDispositivo.intersected(dibujo).width() * 10 >= dibujo.width() * 9 && dibujo.contains(enDispositivo.center()),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(lugar.x()).arg(lugar.y()).arg(lugar.width()).arg(lugar.height())));

    // The mouse over the middle of another tile's picture, in device pixels: its hot spot is
    // there, and the hover highlights it.
    const QPoint tes(dibujo.center().x(), dibujo.center().y() + 48 * 9 * ratio);
    QVERIFY(MoverA(tes));
    QVERIFY(velto.Esperar([](const Estado &e) {
        return Visible(e, QStringLiteral("ImgTES")) && !Visible(e, QStringLiteral("ImgPRE")) &&
               e.puntero == int(Qt::BitmapCursor);
    }));
}

QTEST_GUILESS_MAIN(TstE2eAccesible)
#include "tst_e2e_accesible.moc"

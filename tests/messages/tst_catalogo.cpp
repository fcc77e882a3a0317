// The message catalogue against the private server: the "@" rules, the rows' properties on the
// message box, missing and faulty rows, and a catalogue that cannot be read.

#include "CatalogoPrueba.h"
#include "messages/Catalogo.h"
#include "platform/ado/Connection.h"

#include <QtTest>

using msgprueba::Caja;
using msgprueba::Cajas;


// Runs catalogue codes through MostrarMensaje, and plain text through MostrarTexto, and checks
// both the returned answer and the window that was shown. Each test creates a Cajas before the
// call. It answers the window, by a given action or by closing it, and keeps what was shown in
// vistas, with system boxes apart in sistema. The private server is set up once before the first
// test and released after the last one. The owner that selects the catalogue is global, so it is
// set again before every test.
class TstCatalogo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { msgprueba::EmpezarPrueba(); }
    void cleanupTestCase() { msgprueba::TerminarPrueba(); }
    // Runs before each test and each data row, so an owner changed by catalogoIlegible does not
    // reach the next one, even when a failed comparison left that test early.
    void init() { Glob_PpalGeneral.gsOwner = msgprueba::kOwner; }

    void textoYParametros_data();
    void textoYParametros();
    void propiedadesDeLaFila();
    void captionsPropiosYLuegoMostrarTexto();
    void filaInvalida_data();
    void filaInvalida();
    void catalogoIlegible_data();
    void catalogoIlegible();
};

// The expected texts fix the rules: each parameter replaces the first "@" still in the text, and a
// text without "@" gets the parameter after a CR LF. The answers 1 and 2 are those of closing the
// row's button set; -1 means the catalogue text could not be shown.
void TstCatalogo::textoYParametros_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QVariantList>("parametros");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("respuesta"); // the window is closed without a button

    const QString error = QStringLiteral("ERROR");
    QTest::newRow("dos @, dos parametros") << 9001 << QVariantList{"A", "B"} << "Primero A y segundo B."
                                          << "Dos marcas" << 1;
    QTest::newRow("sin @, un parametro en linea nueva") << 9002 << QVariantList{"Módulo Horario"}
                                                       << "Sin marcas\r\nMódulo Horario" << "Sin marcas" << 2;
    // The list holds one element, so the CR LF is still added and nothing follows it.
    QTest::newRow("un parametro vacio no es ninguno") << 9002 << QVariantList{""} << "Sin marcas\r\n"
                                                     << "Sin marcas" << 2;
    // "x@y" fills the first mark and gives "Primero x@y y segundo @."; "Z" then fills the first
    // "@" left, the one inside the parameter, and the row's second mark stays.
    QTest::newRow("la @ de un parametro recibe el siguiente")
        << 9001 << QVariantList{"x@y", "Z"} << "Primero xZy y segundo @." << "Dos marcas" << 1;
    // Parameters left over once the marks run out are dropped, not appended.
    QTest::newRow("tres parametros, una @") << 9011 << QVariantList{"uno", "dos", "tres"}
                                           << "Texto con uno al medio" << "Una marca" << 1;
    QTest::newRow("parametro numerico") << 9011 << QVariantList{42} << "Texto con 42 al medio" << "Una marca" << 1;
    QTest::newRow("sin @, sin parametros") << 9002 << QVariantList{} << "Sin marcas" << "Sin marcas" << 2;
    QTest::newRow("@ sin parametros")
        << 9001 << QVariantList{} << "Falta definir Parámetros.\r\nVer el Mensaje: \r\nPrimero @ y segundo @."
        << error << -1;
    QTest::newRow("codigo ausente 0") << 0 << QVariantList{}
                                      << "El código de error :0 no se encuentra cargado.\r\nError en tabla ERRORES"
                                      << error << -1;
    // The parameter is ignored when the code has no row: "A" appears nowhere in the text.
    QTest::newRow("codigo ausente negativo")
        << -9001 << QVariantList{"A"}
        << "El código de error :-9001 no se encuentra cargado.\r\nError en tabla ERRORES" << error << -1;
    QTest::newRow("codigo ausente en el rango propio")
        << 9099 << QVariantList{}
        << "El código de error :9099 no se encuentra cargado.\r\nError en tabla ERRORES" << error << -1;
}

void TstCatalogo::textoYParametros()
{
    QFETCH(int, codigo);
    QFETCH(QVariantList, parametros);
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    QFETCH(int, respuesta);

    Cajas cajas;
    // Rows without parameters leave the argument out, so that form of the call is tested too.
    const std::int16_t r = parametros.isEmpty() ? MostrarMensaje(static_cast<std::int16_t>(codigo))
                                                : MostrarMensaje(static_cast<std::int16_t>(codigo), parametros);
    QCOMPARE(r, respuesta);
    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].mensaje, texto);
    QCOMPARE(cajas.vistas[0].titulo, titulo);
    if (respuesta == -1) {
        // Shown as a plain text: the error icon and "Aceptar" alone.
        QCOMPARE(cajas.vistas[0].botones, QStringList{"Aceptar"});
        QCOMPARE(cajas.vistas[0].tipoMensaje, std::int16_t(16));
    }
    // No system message box took part, and the window is already unloaded when the call returns.
    QVERIFY(cajas.sistema.isEmpty());
    QVERIFY(!frmMsgBox::Instancia().Cargado());
}

// The action presses Space on whatever button has the focus, so the answer 7 proves that the
// default 256 chose the second button, "No".
void TstCatalogo::propiedadesDeLaFila()
{
    // Left-overs of an earlier show must not survive: NULL captions and help become "".
    frmMsgBox &caja = frmMsgBox::Instancia();
    caja.TextoBotones = QStringLiteral("Viejo1,Viejo2,Viejo3");
    caja.Textohelp = QStringLiteral("viejo.hlp");

    Cajas cajas([](frmMsgBox &m) { QTest::keyClick(m.focusWidget(), Qt::Key_Space); });
    QCOMPARE(MostrarMensaje(9003), std::int16_t(7));
    QCOMPARE(cajas.vistas.size(), 1);
    const Caja &c = cajas.vistas[0];
    QCOMPARE(c.mensaje, QStringLiteral("¿Desea continuar?"));
    QCOMPARE(c.titulo, QStringLiteral("Pregunta"));
    QCOMPARE(c.tipoBotones, std::int16_t(3));
    QCOMPARE(c.defaultBotones, std::int16_t(256));
    QCOMPARE(c.tipoMensaje, std::int16_t(32));
    // A null QString equals an empty one here, so this accepts either.
    QCOMPARE(c.textoBotones, QString());
    QCOMPARE(c.textohelp, QString());
    QCOMPARE(c.botones, (QStringList{"Si", "No", "Cancelar"}));
    QCOMPARE(c.enfocado, QStringLiteral("No"));
    QCOMPARE(c.icono, QStringLiteral(":/velto/msgbox/pregunta.svg"));
    QVERIFY(cajas.sistema.isEmpty());
}

// Own captions and help file come first and the plain text second, so anything the second show
// inherits from the first would be seen.
void TstCatalogo::captionsPropiosYLuegoMostrarTexto()
{
    Cajas cajas([](frmMsgBox &m) {
        // One action serves both shows: set 4 is the catalogue row's pair, and the other show has
        // "Aceptar" alone.
        if (m.TipoBotones == 4)
            msgprueba::Pulsar(m, QStringLiteral("Descartar"));
        else
            msgprueba::Pulsar(m, QStringLiteral("Aceptar"));
    });
    // "Descartar" stands in the place of "No", and the answer is still that button's code, 7.
    QCOMPARE(MostrarMensaje(9004), std::int16_t(7));
    QCOMPARE(MostrarTexto(QStringLiteral("Listo"), QStringLiteral("Fin")), std::int16_t(1));

    QCOMPARE(cajas.vistas.size(), 2);
    QCOMPARE(cajas.vistas[0].botones, (QStringList{"Guardar", "Descartar"}));
    QCOMPARE(cajas.vistas[0].textohelp, QStringLiteral("manual.hlp"));
    const Caja &texto = cajas.vistas[1];
    QCOMPARE(texto.botones, QStringList{"Aceptar"});
    QCOMPARE(texto.textoBotones, QString());
    QCOMPARE(texto.textohelp, QString());
    QCOMPARE(texto.tipoMensaje, std::int16_t(16));
    QCOMPARE(texto.icono, QStringLiteral(":/velto/msgbox/error.svg"));
    QCOMPARE(texto.mensaje, QStringLiteral("Listo"));
    QCOMPARE(texto.titulo, QStringLiteral("Fin"));

    // Closed without the button it answers the same.
    Cajas cerrar;
    QCOMPARE(MostrarTexto(QStringLiteral("Listo"), QStringLiteral("Fin")), std::int16_t(1));
}

// Each code is a row with one faulty column. The box properties are std::int16_t, so a number
// outside -32768 to 32767 cannot be passed on.
void TstCatalogo::filaInvalida_data()
{
    QTest::addColumn<int>("codigo");
    QTest::newRow("mensaje NULL") << 9005;
    QTest::newRow("titulo NULL") << 9006;
    QTest::newRow("boton fuera de 16 bits") << 9007;
    QTest::newRow("boton_default NULL") << 9008;
    QTest::newRow("tipo_ventana NULL") << 9009;
    QTest::newRow("boton NULL") << 9010;
    QTest::newRow("tipo_ventana fuera de 16 bits") << 9012;
}

void TstCatalogo::filaInvalida()
{
    // The row cannot be shown: the failure reaches the caller before any window appears.
    QFETCH(int, codigo);
    Cajas cajas;
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, MostrarMensaje(static_cast<std::int16_t>(codigo)));
    // Unlike an unreadable catalogue, a faulty row throws without showing any message of its own.
    QVERIFY(cajas.vistas.isEmpty());
    QVERIFY(!frmMsgBox::Instancia().Cargado());

    // The next message is shown normally.
    QCOMPARE(MostrarMensaje(9011, {QStringLiteral("x")}), std::int16_t(1));
    // The same Cajas is still recording, so a count of 1 also shows that the failed call added
    // nothing.
    QCOMPARE(cajas.vistas.size(), 1);
}

void TstCatalogo::catalogoIlegible_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("nativo");
    // 904 (invalid identifier) has a catalogue message of its own: asking the catalogue for it
    // would fail the same way again.
    QTest::newRow("sin la columna captions") << msgprueba::kOwnerSinColumna << 904;
    QTest::newRow("sin la tabla") << QStringLiteral("MSG_NO_EXISTE") << 942;
}

void TstCatalogo::catalogoIlegible()
{
    QFETCH(QString, owner);
    QFETCH(int, nativo);
    Glob_PpalGeneral.gsOwner = owner;
    // Cleared first, so the number compared below must come from this failure and not from an
    // earlier one.
    Glob_PpalGeneral.glErrorNativo = 0;
    Cajas cajas;
    // The caller gets the exception as well as the message: the box is shown first and the error
    // still leaves MostrarMensaje.
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, MostrarMensaje(9002));

    // One message with the database's own text, and the report's usual bookkeeping.
    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].titulo, QStringLiteral("ERROR"));
    QVERIFY2(cajas.vistas[0].mensaje.contains(QStringLiteral("\r Number: ")), qPrintable(cajas.vistas[0].mensaje));
    // Some description must stand before the " Number: " part; an empty one would leave the CR at
    // the start.
    QVERIFY(!cajas.vistas[0].mensaje.startsWith(QStringLiteral("\r")));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, nativo);
    // The connection's error list is emptied by the report, so a later failure does not find these
    // errors in it.
    QCOMPARE(Glob_PpalGeneral.gcnConexion->errors().Count(), 0);

    // The catalogue works again once it can be read.
    Glob_PpalGeneral.gsOwner = msgprueba::kOwner;
    QCOMPARE(MostrarMensaje(9011, {QStringLiteral("y")}), std::int16_t(1));
    QCOMPARE(cajas.vistas.size(), 2);
    QCOMPARE(cajas.vistas[1].mensaje, QStringLiteral("Texto con y al medio"));
}

// QTEST_MAIN supplies main and the application object. The .moc include has to follow because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TstCatalogo)
#include "tst_catalogo.moc"

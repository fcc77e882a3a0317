// The report of a database error: the native numbers with a catalogue message, the fallbacks,
// the bookkeeping (glErrorNativo, the cleared error list) and the cases with nothing to report.
// The error entries are written by hand; real failures of statements are tested with them.

#include "CatalogoPrueba.h"
#include "messages/Catalogo.h"
#include "messages/InformarErrorBase.h"
#include "platform/ado/Connection.h"

#include <QtTest>

using msgprueba::Cajas;

namespace {

// A sentinel that matches none of the native numbers used below, so finding it unchanged after a
// report proves that the report did not write glErrorNativo.
constexpr std::int32_t kSinCambio = 4242; // glErrorNativo before each report

// Builds one entry as a failed statement would leave it. The defaults matter to the expected
// texts: an entry without a catalogue message is shown with its description and Number, so
// dosFallosSeguidos expects "el segundo" followed by -2147467259 from here.
ado::Error Entrada(std::int32_t nativo, const QString &descripcion = QStringLiteral("texto del servidor"),
                   std::int32_t numero = -2147467259)
{
    ado::Error e;
    e.NativeError = nativo;
    e.Description = descripcion;
    e.Number = numero;
    e.SQLState = QStringLiteral("HY000");
    return e;
}

ado::Errors &ErroresPrincipal() { return Glob_PpalGeneral.gcnConexion->errors(); }

// The text and title the catalogue shows for codigo, with the parameter when given.
std::pair<QString, QString> DelCatalogo(int codigo, const QString &parametro)
{
    const std::optional<prueba::TextoCatalogo> fila = prueba::LeerCatalogo(codigo);
    // A missing row becomes a visible text with the code in it. The comparison in the test then
    // fails and names the code, instead of reading an empty optional.
    if (!fila)
        return {QStringLiteral("<no row %1>").arg(codigo), QString()};
    return {parametro.isEmpty() ? fila->mensaje : prueba::PonerParametro(fila->mensaje, parametro), fila->titulo};
}

// One mapping table feeds both numeroDado and desdeLaConexion, so a number must give the same
// message whether it is passed in or read from the connection. A new mapping is added here once.
void FilasDelMapeo()
{
    QTest::addColumn<int>("nativo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("parametro");
    // Several numbers may share a message: 2292 and 20103 both give 3. The gaps 20102, 20119 and
    // 20120 are deliberate and are checked in numeroDadoSinMensaje. Only 20113 and 20121 carry a
    // parameter, which is put into the catalogue text before comparing.
    const struct {
        int nativo, codigo;
        const char *parametro;
    } filas[] = {
        {1, 1, ""},        {54, 59, ""},      {904, 5, ""},      {1400, 2, ""},     {1438, 403, ""},
        {2292, 3, ""},     {6550, 4, ""},     {20101, 6, ""},    {20103, 3, ""},    {20104, 130, ""},
        {20105, 131, ""},  {20106, 132, ""},  {20107, 133, ""},  {20108, 186, ""},  {20109, 212, ""},
        {20110, 213, ""},  {20111, 239, ""},  {20112, 313, ""},  {20113, 169, "Módulo Horario"},
        {20114, 327, ""},  {20115, 328, ""},  {20116, 368, ""},  {20117, 369, ""},  {20118, 370, ""},
        {20121, 377, "21"},
    };
    // The row name shows the pair, such as "2292 -> 3", and stays unique because no native number
    // is repeated. fromUtf8 is needed for the accent in "Módulo Horario".
    for (const auto &f : filas)
        QTest::addRow("%d -> %d", f.nativo, f.codigo) << f.nativo << f.codigo << QString::fromUtf8(f.parametro);
}

} // namespace

class TstInformar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { msgprueba::EmpezarPrueba(); }
    void cleanupTestCase() { msgprueba::TerminarPrueba(); }
    // Runs before every test and every data row, so no row sees the list, the owner or the stored
    // number left by the one before.
    void init()
    {
        // sinConexion drops the main connection, so it may have to be made again here. It must
        // exist before the list is cleared below.
        if (!Glob_PpalGeneral.gcnConexion)
            QVERIFY(msgprueba::Conectar());
        // catalogoFallaDuranteElReporte switches the owner, and without this line the tests after
        // it would read the wrong catalogue.
        Glob_PpalGeneral.gsOwner = msgprueba::kOwner;
        Glob_PpalGeneral.glErrorNativo = kSinCambio;
        ErroresPrincipal().Clear();
    }

    void numeroDado_data() { FilasDelMapeo(); }
    void numeroDado();
    void numeroDadoSinMensaje_data();
    void numeroDadoSinMensaje();
    void desdeLaConexion_data() { FilasDelMapeo(); }
    void desdeLaConexion();
    void desdeLaConexionSinMensaje_data();
    void desdeLaConexionSinMensaje();
    void otraConexion();
    void dosFallosSeguidos();
    void nadaQueInformar();
    void sinConexion();
    void catalogoFallaDuranteElReporte();
};

void TstInformar::numeroDado()
{
    QFETCH(int, nativo);
    QFETCH(int, codigo);
    QFETCH(QString, parametro);
    // An unrelated entry is waiting in the list. The number passed in must win over it, yet the
    // list still has to be empty afterwards.
    ErroresPrincipal().Add(Entrada(99999));
    Cajas cajas;
    InformarErrorBase(nullptr, nativo);

    QCOMPARE(cajas.vistas.size(), 1);
    const auto [texto, titulo] = DelCatalogo(codigo, parametro);
    QCOMPARE(cajas.vistas[0].mensaje, texto);
    QCOMPARE(cajas.vistas[0].titulo, titulo);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, kSinCambio); // a given number is not stored
    QCOMPARE(ErroresPrincipal().Count(), 0);
}

void TstInformar::numeroDadoSinMensaje_data()
{
    QTest::addColumn<int>("nativo");
    // 0 and -1 are in the list because they count as given numbers: neither may be taken to mean
    // "no number, read the connection". 2147483647 checks the upper end of the 32-bit range.
    for (int n : {20102, 20119, 20120, 942, 12345, 0, -1, 2147483647})
        QTest::addRow("%d", n) << n;
}

void TstInformar::numeroDadoSinMensaje()
{
    QFETCH(int, nativo);
    // Native 1 does have a catalogue message, so a report that fell back to the list would show
    // that text instead of the internal error.
    ErroresPrincipal().Add(Entrada(1));
    Cajas cajas;
    InformarErrorBase(nullptr, nativo);

    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].mensaje, QStringLiteral("Error Interno: El error %1 no esta contemplado").arg(nativo));
    QCOMPARE(cajas.vistas[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas.vistas[0].botones, QStringList{"Aceptar"});
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, kSinCambio);
    QCOMPARE(ErroresPrincipal().Count(), 0);
}

void TstInformar::desdeLaConexion()
{
    QFETCH(int, nativo);
    QFETCH(int, codigo);
    QFETCH(QString, parametro);
    // Only the first entry counts.
    ErroresPrincipal().Add(Entrada(nativo));
    // 942 has no catalogue message. If this entry were used, the box would show "segunda entrada"
    // and glErrorNativo would be 942.
    ErroresPrincipal().Add(Entrada(942, QStringLiteral("segunda entrada")));
    Cajas cajas;
    InformarErrorBase();

    QCOMPARE(cajas.vistas.size(), 1);
    const auto [texto, titulo] = DelCatalogo(codigo, parametro);
    QCOMPARE(cajas.vistas[0].mensaje, texto);
    QCOMPARE(cajas.vistas[0].titulo, titulo);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, nativo);
    QCOMPARE(ErroresPrincipal().Count(), 0);
}

// The expected text is the description, then a carriage return, then " Number: " and the entry's
// Number. The native number is stored but is not added to the text.
void TstInformar::desdeLaConexionSinMensaje_data()
{
    QTest::addColumn<int>("nativo");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("942") << 942 << "ERROR: relation \"x\" does not exist" << -2147217865
                         << "ERROR: relation \"x\" does not exist\r Number: -2147217865";
    QTest::newRow("20102, sin mensaje propio") << 20102 << "ORA-20102: fuera de rango" << -2147467259
                                               << "ORA-20102: fuera de rango\r Number: -2147467259";
    // An empty description still gives a box: only the "\r Number: 0" part remains.
    QTest::newRow("descripcion vacia") << 12899 << "" << 0 << "\r Number: 0";
}

void TstInformar::desdeLaConexionSinMensaje()
{
    QFETCH(int, nativo);
    QFETCH(QString, descripcion);
    QFETCH(int, numero);
    QFETCH(QString, texto);
    ErroresPrincipal().Add(Entrada(nativo, descripcion, numero));
    Cajas cajas;
    // An explicit nullptr means the main connection, the same as passing no argument.
    InformarErrorBase(nullptr);

    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].mensaje, texto);
    QCOMPARE(cajas.vistas[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas.vistas[0].tipoMensaje, std::int16_t(16));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, nativo);
    QCOMPARE(ErroresPrincipal().Count(), 0);
}

void TstInformar::otraConexion()
{
    // The report reads and clears the connection it is given; the catalogue is still read
    // through the main connection, whose list stays as it is.
    ado::Connection otra;
    otra.errors().Add(Entrada(20113));
    // This entry is a decoy: a report that read the main list would show its text and store 942.
    ErroresPrincipal().Add(Entrada(942, QStringLiteral("de la principal")));
    Cajas cajas;
    InformarErrorBase(&otra);

    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].mensaje, DelCatalogo(169, QStringLiteral("Módulo Horario")).first);
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 20113);
    QCOMPARE(otra.errors().Count(), 0);
    QCOMPARE(ErroresPrincipal().Count(), 1);
    QCOMPARE(ErroresPrincipal().Item(0).Description, QStringLiteral("de la principal"));
}

void TstInformar::dosFallosSeguidos()
{
    Cajas cajas;
    ErroresPrincipal().Add(Entrada(1));
    InformarErrorBase();
    // Since only the first entry counts, this one is reported only if the previous report emptied
    // the list; otherwise native 1 would appear twice.
    ErroresPrincipal().Add(Entrada(942, QStringLiteral("el segundo")));
    InformarErrorBase();

    QCOMPARE(cajas.vistas.size(), 2);
    QCOMPARE(cajas.vistas[0].mensaje, DelCatalogo(1, {}).first);
    QCOMPARE(cajas.vistas[1].mensaje, QStringLiteral("el segundo\r Number: -2147467259"));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 942);
}

void TstInformar::nadaQueInformar()
{
    Cajas cajas;
    InformarErrorBase();
    // Never opened, so its list is empty. An empty list must be as silent on a given connection as
    // on the main one.
    ado::Connection otra;
    InformarErrorBase(&otra);
    QVERIFY(cajas.vistas.isEmpty());
    QVERIFY(cajas.sistema.isEmpty());
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, kSinCambio);
}

void TstInformar::sinConexion()
{
    // Stays null for the rest of this test; the next init connects again.
    Glob_PpalGeneral.gcnConexion.reset();
    Cajas cajas;
    InformarErrorBase(); // nothing to read: silent
    QVERIFY(cajas.vistas.isEmpty());
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, kSinCambio);

    // A number without a catalogue message needs no connection to be shown.
    InformarErrorBase(nullptr, 12345);
    QCOMPARE(cajas.vistas.size(), 1);
    QCOMPARE(cajas.vistas[0].mensaje, QStringLiteral("Error Interno: El error 12345 no esta contemplado"));
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, kSinCambio);
}

void TstInformar::catalogoFallaDuranteElReporte()
{
    // The catalogue row of native 1 has a NULL text here: the report ends at that point and the
    // list is not cleared; the caller gets the failure.
    Glob_PpalGeneral.gsOwner = msgprueba::kOwnerNulos;
    // Unlike the 942 cases, this number has a mapping, so the report must go to the catalogue and
    // meets the NULL text there.
    ErroresPrincipal().Add(Entrada(1));
    Cajas cajas;
    QVERIFY_THROWS_EXCEPTION(ado::ClientError, InformarErrorBase());
    QVERIFY(cajas.vistas.isEmpty());
    // The number is already stored when the catalogue read fails, so the caller can still find it
    // after the exception.
    QCOMPARE(Glob_PpalGeneral.glErrorNativo, 1);
    QCOMPARE(ErroresPrincipal().Count(), 1);
}

QTEST_MAIN(TstInformar)
#include "tst_informar.moc"

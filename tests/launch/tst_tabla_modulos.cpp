// The module table: every row as the main window and the launch expect it, the look-ups and
// the three texts derived for a launch.
#include "launch/RutaNativa.h"
#include "launch/TablaModulos.h"
#include "mainwindow/FrmInicio.h"
#include "platform/os/Os.h"
#include "session/Glob_PpalGeneral.h"

#include <QSet>
#include <QTest>

// Holds the module table to a second, hand-written copy of its eleven rows. One data-driven test
// finds each row by code, name and label and compares its fields. A walk over the whole table
// covers order and uniqueness, and two more data-driven tests cover near-miss names and the texts
// built from a row. The walk reads the table directly; the rest go through the look-up functions.
// The only state written is the home folder in Glob_PpalGeneral, which the test of derived texts
// sets before each call and clears afterwards.
class TestTablaModulos : public QObject {
    Q_OBJECT
private slots:
    void filas_data();
    void filas();
    void filasEnOrdenYSinRepetir();
    void busquedaPorNombreEsExacta_data();
    void busquedaPorNombreEsExacta();
    void textosDerivados_data();
    void textosDerivados();
};

// The expected values are literals, not read back from the table, so any change to a module's row
// has to be repeated here.
void TestTablaModulos::filas_data()
{
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("leyenda");
    QTest::addColumn<QString>("rutaServidor");
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QString>("ejecutable");
    QTest::addColumn<quintptr>("permiso"); // index into the flag list below

    // The code doubles as the data row's name, so a failure says which module it was. The last
    // column is the position in the flag list of filas(): TES is row 11 and so takes flags[10].
    auto fila = [](int n, const char *cod, const char *nom, const char *ley, const char *ruta, const char *carpeta,
                   const char *exe) {
        QTest::newRow(cod) << n << QString::fromUtf8(cod) << QString::fromUtf8(nom) << QString::fromUtf8(ley)
                           << QString::fromUtf8(ruta) << QString::fromUtf8(carpeta) << QString::fromUtf8(exe)
                           << quintptr(n - 1);
    };
    fila(1, "BIE", "Bienes Físicos", "Bienes Físicos", "bienes\\bienes.exe", "\\bienes\\", "Bienes.exe");
    fila(2, "PRE", "Presupuesto", "Presupuesto", "presupuesto\\presupuesto.exe", "\\presupuesto\\",
         "Presupuesto.exe");
    fila(3, "ING", "Ingresos Públicos", "Ingresos Públicos", "ingresos\\ingresos.exe", "\\ingresos\\",
         "Ingresos.exe");
    // The name has the accent on Crédito and the caption does not. Both are compared exactly, so
    // evening them out here makes the row fail.
    fila(4, "CRE", "Crédito Público", "Credito Público", "credito\\credito.exe", "\\credito\\", "Credito.exe");
    fila(5, "CTA", "Contabilidad", "Contabilidad", "contabilidad\\contabilidad.exe", "\\contabilidad\\",
         "Contabilidad.exe");
    fila(6, "PER", "Personal", "Personal", "personal\\personal.exe", "\\personal\\", "Personal.exe");
    fila(7, "EST", "Estadística", "Estadística", "estadistica\\estadistica.exe", "\\estadistica\\",
         "Estadistica.exe");
    fila(8, "INV", "Inversión Pública", "Inversión Pública", "inversiones\\inversiones.exe", "\\inversiones\\",
         "Inversiones.exe");
    fila(9, "CTR", "Contrataciones", "Contrataciones", "contrataciones\\contrataciones.exe",
         "\\contrataciones\\", "Contrataciones.exe");
    // This row's caption is nothing like its name, which is why busquedaPorNombreEsExacta tries
    // that caption as a name.
    fila(10, "CAS", "CAS", "Configuración, Auditoría, Seguridad", "cas\\cas.exe", "\\cas\\", "Cas.exe");
    fila(11, "TES", "Tesorería", "Tesorería", "tesoreria\\tesoreria.exe", "\\tesoreria\\", "Tesoreria.exe");
}

void TestTablaModulos::filas()
{
    QFETCH(int, fila);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(QString, leyenda);
    QFETCH(QString, rutaServidor);
    QFETCH(QString, carpeta);
    QFETCH(QString, ejecutable);
    QFETCH(quintptr, permiso);

    // The flags in row order, as the main window declares them.
    bool FrmInicio::*const flags[] = {&FrmInicio::perBIE, &FrmInicio::perPRE, &FrmInicio::perING,
                                      &FrmInicio::perCRE, &FrmInicio::perCTA, &FrmInicio::perPER,
                                      &FrmInicio::perEST, &FrmInicio::perINV, &FrmInicio::perCTR,
                                      &FrmInicio::perCAS, &FrmInicio::perTES};

    // A null result must stop the test here, since every check after it reads through the pointer.
    const FilaModulo *m = BuscarModuloPorCodigo(codigo);
    QVERIFY(m != nullptr);
    QCOMPARE(m->fila, fila);
    QCOMPARE(m->codigo.toString(), codigo);
    QCOMPARE(m->nombre.toString(), nombre);
    QCOMPARE(m->leyenda.toString(), leyenda);
    // Image and label names are the code behind a fixed prefix: BIE gives ImgBIE and lblBIE.
    QCOMPARE(m->imagen.toString(), QStringLiteral("Img") + codigo);
    QCOMPARE(m->etiqueta.toString(), QStringLiteral("lbl") + codigo);
    QCOMPARE(m->rutaServidor.toString(), rutaServidor);
    QCOMPARE(m->carpetaTrabajo.toString(), carpeta);
    QCOMPARE(m->ejecutable.toString(), ejecutable);
    // What is compared is which member of FrmInicio the row points to, not the flag's value, so no
    // main window has to exist.
    QVERIFY(PermisoModulo(*m) == flags[permiso]);

    // Pointers are compared, not contents: the three look-ups must hand out the very same row.
    QCOMPARE(BuscarModuloPorNombre(nombre), m);
    QCOMPARE(BuscarModuloPorEtiqueta(QStringLiteral("lbl") + codigo), m);
    QCOMPARE(NombreEjecutableModulo(*m), ejecutable);
}

void TestTablaModulos::filasEnOrdenYSinRepetir()
{
    const auto tabla = TablaModulos();
    QCOMPARE(tabla.size(), std::size_t(11));
    QSet<QString> carpetas, ejecutables, rutas;
    QSet<const void *> flags;
    int esperada = 1;
    // Rows must be numbered 1 to 11 without gaps, in table order. For row 1 the folder check at
    // the end cuts "bienes\bienes.exe" at the first backslash and takes the 6 middle characters of
    // the 8 in "\bienes\"; both leave "bienes".
    for (const FilaModulo &m : tabla) {
        QCOMPARE(m.fila, esperada++);
        carpetas.insert(m.carpetaTrabajo.toString());
        // Lower case first, so two executables that differ only in case count as a repetition.
        ejecutables.insert(m.ejecutable.toString().toLower());
        rutas.insert(m.rutaServidor.toString());
        // The server folder and the working folder carry the same name.
        QCOMPARE(m.rutaServidor.left(m.rutaServidor.indexOf(u'\\')).toString(),
                 m.carpetaTrabajo.mid(1, m.carpetaTrabajo.size() - 2).toString());
    }
    // A set keeps one copy of equal values, so a single repetition would leave 10.
    QCOMPARE(carpetas.size(), 11);
    QCOMPARE(ejecutables.size(), 11);
    QCOMPARE(rutas.size(), 11);
    QCOMPARE(BuscarModuloPorCodigo(u"XYZ"), nullptr);
    // The image's name holds a valid code, yet the label look-up must refuse it.
    QCOMPARE(BuscarModuloPorEtiqueta(u"ImgBIE"), nullptr);
}

void TestTablaModulos::busquedaPorNombreEsExacta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("codigo"); // empty: no row
    QTest::newRow("exacto") << QStringLiteral("Crédito Público") << QStringLiteral("CRE");
    // This text is also the caption of CRE, so the row shows too that captions are not searched.
    QTest::newRow("sin acento") << QStringLiteral("Credito Público") << QString();
    QTest::newRow("minúsculas") << QStringLiteral("presupuesto") << QString();
    QTest::newRow("leyenda de CAS") << QStringLiteral("Configuración, Auditoría, Seguridad") << QString();
    QTest::newRow("blanco final") << QStringLiteral("Tesorería ") << QString();
    QTest::newRow("vacío") << QString() << QString();
}

void TestTablaModulos::busquedaPorNombreEsExacta()
{
    QFETCH(QString, nombre);
    QFETCH(QString, codigo);
    const FilaModulo *m = BuscarModuloPorNombre(nombre);
    // A miss becomes an empty string, so one comparison serves both the rows that expect a code
    // and those that expect none.
    QCOMPARE(m == nullptr ? QString() : m->codigo.toString(), codigo);
}

// The expected text is the home followed by the row's server path exactly as stored. Backslashes
// stay even after a native home, as in "/srv/velto/cas\cas.exe".
void TestTablaModulos::textosDerivados_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("ejecutable");
    QTest::newRow("home con barra invertida")
        << QStringLiteral("\\\\servidor\\velto\\") << QStringLiteral("PRE")
        << QStringLiteral("\\\\servidor\\velto\\presupuesto\\presupuesto.exe");
    QTest::newRow("home nativo") << QStringLiteral("/srv/velto/") << QStringLiteral("CAS")
                                 << QStringLiteral("/srv/velto/cas\\cas.exe");
    // No separator is added: the last folder name runs into the module's folder name.
    QTest::newRow("home sin barra final") << QStringLiteral("/srv/velto") << QStringLiteral("BIE")
                                          << QStringLiteral("/srv/veltobienes\\bienes.exe");
    QTest::newRow("home vacío") << QString() << QStringLiteral("TES") << QStringLiteral("tesoreria\\tesoreria.exe");
}

void TestTablaModulos::textosDerivados()
{
    QFETCH(QString, home);
    QFETCH(QString, codigo);
    QFETCH(QString, ejecutable);
    // EjecutableServidor takes only the row as argument; the home reaches it through this global,
    // so it must be set first.
    Glob_PpalGeneral.gsVeltoHome = home;
    const FilaModulo *m = BuscarModuloPorCodigo(codigo);
    QVERIFY(m != nullptr);
    QCOMPARE(EjecutableServidor(*m), ejecutable);

    const QString lanzador = TextoDeRuta(os::ExecutableFolder());
    // The working folder brings its own leading backslash, so a launcher folder ending in a slash
    // would give a doubled separator.
    QVERIFY(!lanzador.endsWith(u'/'));
    QCOMPARE(CarpetaTrabajoModulo(*m), lanzador + m->carpetaTrabajo.toString());
    Glob_PpalGeneral.gsVeltoHome.clear();
}

// No GUI application is created, so nothing here may construct a widget; FrmInicio serves only for
// its member pointers.
QTEST_GUILESS_MAIN(TestTablaModulos)
#include "tst_tabla_modulos.moc"

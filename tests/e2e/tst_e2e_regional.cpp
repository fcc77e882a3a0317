// The user's own regional values survive a launcher that is killed while its own values are in
// place: the next run, ended by the confirmed exit, gives the user's values back, not the
// program's ones that the killed run left.

#include "e2e/EsperasE2E.h"
#include "e2e/RegionalPropio.h"
#include "e2e/VeltoReal.h"
#include "platform/os/RegionalProfile.h"
#include "support/ServidorPrueba.h"

#include <QtTest>

#include <array>

using namespace e2e;

namespace {

QStringList Valores() {
    QStringList v;
    for (const ItemRegional &i : kRegional)
        v << QString::fromStdString(os::LocaleValue(i.item));
    return v;
}

QStringList Propios() {
    QStringList v;
    for (const ItemRegional &i : kRegional)
        v << QString::fromUtf8(i.propio);
    return v;
}

QStringList DelPrograma() {
    QStringList v;
    for (const ItemRegional &i : kRegional)
        v << QString::fromUtf8(i.delPrograma);
    return v;
}

// The demo user "demo" logs in to a fresh launcher and its main window gets ready.
bool IngresarHastaLaPrincipal(Velto &velto) {
    if (!velto.Iniciar() || !velto.Esperar(LoginListo))
        return false;
    const Ventana login = *velto.ultimo().Buscar(QStringLiteral("frmLogin"));
    return Enfocar(login) &&
           velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textLoginName"); }) &&
           Escribir(QStringLiteral("demo")) && Tecla(QStringLiteral("Return")) &&
           // The user's look-up runs first: keys typed while it waits are dropped, as a user sees.
           velto.Esperar([](const Estado &e) { return e.foco == QLatin1String("textPassword"); }) &&
           Escribir(QStringLiteral("demo")) && Tecla(QStringLiteral("Return")) && velto.Esperar(PrincipalListo);
}

} // namespace

class TstE2eRegional : public QObject {
    Q_OBJECT

private slots:
    void muertoSinSalirNoPierdeLosValores() {
        for (const ItemRegional &i : kRegional)
            QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, i.item, i.propio));

        {
            Velto muerto;
            QVERIFY2(IngresarHastaLaPrincipal(muerto), qPrintable(Resumen(muerto.ultimo())));
            QCOMPARE(Valores(), DelPrograma());
            muerto.Proceso().kill(); // SIGKILL: nothing of the program runs after
            QVERIFY(muerto.Proceso().waitForFinished(10000));
        }
        QCOMPARE(Valores(), DelPrograma()); // left in place, as by any end without the exit

        Velto siguiente;
        QVERIFY2(IngresarHastaLaPrincipal(siguiente), qPrintable(Resumen(siguiente.ultimo())));
        const QString titulo = prueba::EjecutarSqlAdmin(QStringLiteral(
                                   "SELECT titulo FROM owner_velto.errores_vb WHERE codigo_error = 58;"))
                                   .Filas()
                                   .value(0);
        QVERIFY(!titulo.isEmpty());
        // A close request while a modal loop still unwinds is dropped: ask until the box shows.
        std::optional<Ventana> caja;
        for (int intento = 0; intento < 10 && !caja; ++intento) {
            const Estado estado = siguiente.Leer(); // the window found points into it
            const Ventana *principal = estado.Buscar(QStringLiteral("FrmInicio"));
            QVERIFY(principal != nullptr && PedirCierre(*principal));
            if (siguiente.Esperar([&](const Estado &e) { return CajaVisible(e, titulo) != nullptr; }, 2000))
                caja = *CajaVisible(siguiente.ultimo(), titulo);
        }
        QVERIFY2(caja.has_value(), qPrintable(Resumen(siguiente.ultimo())));
        QVERIFY(Clic(caja->Botones().at(0).Centro())); // Yes
        const std::optional<int> fin = siguiente.EsperarFin();
        QVERIFY2(fin.has_value(), qPrintable(Resumen(siguiente.ultimo())));
        QCOMPARE(*fin, 0);
        QCOMPARE(Valores(), Propios());
    }
};

QTEST_GUILESS_MAIN(TstE2eRegional)
#include "tst_e2e_regional.moc"

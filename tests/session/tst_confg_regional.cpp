// Saving, forcing and restoring the seven regional items of the user's profile.

#include "platform/os/RegionalProfile.h"
#include "session/CopiaConfgRegional.h"
#include "session/Func_VeltoAPI.h"

#include <QDir>
#include <QtTest>

namespace {

using Valores = QStringList; // the seven items, in the guard's order

const Valores kFijos{"dd/MM/yyyy", "$", "/", ".", ",", ",", "."};

void Escribir(const Valores &v)
{
    for (std::size_t i = 0; i < kItemsConfgRegional.size(); ++i)
        QVERIFY(os::SetLocaleInfoA(os::kLocaleUserDefault, kItemsConfgRegional[i],
                                   v[int(i)].toStdString().c_str()));
}

Valores Leer()
{
    Valores v;
    for (const std::int32_t item : kItemsConfgRegional)
        v.append(QString::fromStdString(os::LocaleValue(item)));
    return v;
}

QString Copia()
{
    return QString::fromStdString(RutaCopiaConfgRegional().string());
}

Valores Guardados()
{
    Valores v;
    for (const auto &g : gsConfgRegional)
        v.append(g ? *g : QStringLiteral("<none>"));
    return v;
}

} // namespace

class TstConfgRegional : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        gsConfgRegional = {};
        // Each case starts from the system's values.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/velto/regional.ini"));
        QFile::remove(Copia());
    }

    void guardarFijarRestaurar_data()
    {
        QTest::addColumn<Valores>("usuario");
        QTest::newRow("European user") << Valores{"d.M.yyyy", "€", ".", ",", ".", ".", ","};
        QTest::newRow("already the program's values") << kFijos;
        QTest::newRow("blank thousands separators")
            << Valores{"yyyy-MM-dd", "kr", "-", ",", " ", " ", ","};
        QTest::newRow("39-character short date fits")
            << Valores{QString(39, 'd'), "$", "/", ".", ",", ",", "."};
        QTest::newRow("empty currency symbol") << Valores{"dd/MM/yy", "", "/", ".", ",", ",", "."};
    }
    void guardarFijarRestaurar()
    {
        QFETCH(Valores, usuario);
        Escribir(usuario);

        GuardarConfgRegional();
        QCOMPARE(Guardados(), usuario);

        FijarConfgRegional();
        QCOMPARE(Leer(), kFijos);

        RestaurarConfgRegional();
        QCOMPARE(Leer(), usuario);
        QVERIFY(!QFile::exists(Copia())); // a normal run leaves nothing behind
    }

    void finAnormal_data()
    {
        QTest::addColumn<Valores>("usuario");
        QTest::addColumn<int>("finesAnormales"); // sessions in a row that end without the restore
        const Valores europeo{"yyyy-MM-dd", "EUR", "-", ",", ".", ".", ","};
        QTest::newRow("one") << europeo << 1;
        QTest::newRow("two in a row") << europeo << 2;
        QTest::newRow("blank separators, non-ASCII symbol")
            << Valores{"d.M.yyyy", "€", ".", ",", " ", " ", ","} << 1;
        QTest::newRow("already the program's values") << kFijos << 1;
    }
    // A session that ends without giving the values back (a crash, a kill -9: its memory is gone)
    // leaves them on the disk beside the profile; the next session saves those, not the program's
    // values it finds in place, and its confirmed exit gives the user's own back.
    void finAnormal()
    {
        QFETCH(Valores, usuario);
        QFETCH(int, finesAnormales);
        Escribir(usuario);
        for (int i = 0; i < finesAnormales; ++i) {
            GuardarConfgRegional();
            FijarConfgRegional();
            gsConfgRegional = {}; // the process ends here
        }
        QCOMPARE(Leer(), kFijos);

        GuardarConfgRegional();
        QCOMPARE(Guardados(), usuario);
        FijarConfgRegional();
        QCOMPARE(Leer(), kFijos);
        RestaurarConfgRegional();
        QCOMPARE(Leer(), usuario);
        QVERIFY(!QFile::exists(Copia()));

        // And the session after that is a normal one again.
        gsConfgRegional = {};
        Escribir({"dd-MM-yy", "£", "-", ".", ",", ",", "."});
        GuardarConfgRegional();
        QCOMPARE(Guardados(), (Valores{"dd-MM-yy", "£", "-", ".", ",", ",", "."}));
    }

    // A value the system will not take back keeps the copy: the user's values still count at the
    // next start.
    void restauracionIncompletaConservaLaCopia()
    {
        const Valores usuario{"yyyy-MM-dd", "EUR", "-", ",", ".", ".", ","};
        Escribir(usuario);
        GuardarConfgRegional();
        FijarConfgRegional();
        gsConfgRegional[1] = QString(30, 'X'); // longer than a currency symbol may be
        RestaurarConfgRegional();
        gsConfgRegional = {};
        GuardarConfgRegional();
        QCOMPARE(Guardados(), usuario);
    }

    // 40 characters and the NUL do not fit the buffer: the save stops at the first item, so
    // nothing is saved, and the restore leaves the program's values in place.
    void fechaCortaDe40Caracteres()
    {
        const Valores usuario{QString(40, 'y'), "€", ".", ",", ".", ".", ","};
        Escribir(usuario);
        GuardarConfgRegional();
        QCOMPARE(Guardados(), Valores(7, QStringLiteral("<none>")));

        FijarConfgRegional();
        RestaurarConfgRegional();
        QCOMPARE(Leer(), kFijos);
    }

    // A save that stops keeps what the earlier save stored for that item and the later ones.
    void guardadoQueSeDetieneConservaLoAnterior()
    {
        const Valores primero{"d.M.yyyy", "€", ".", ",", ".", ".", ","};
        Escribir(primero);
        GuardarConfgRegional();
        Escribir({QString(45, 'M'), "£", "-", ".", ",", ",", "."});
        GuardarConfgRegional();
        QCOMPARE(Guardados(), primero);
    }

    // A value the system refuses stays as it was; the items after it are still written.
    void valorRechazadoNoDetieneLaRestauracion()
    {
        Escribir(kFijos);
        gsConfgRegional = {QStringLiteral("d/M/yy"), QString(30, 'X'), QStringLiteral("-"), std::nullopt,
                           QStringLiteral(","), QStringLiteral("'"), QStringLiteral(",")};
        RestaurarConfgRegional();
        QCOMPARE(Leer(), (Valores{"d/M/yy", "$", "-", ".", ",", "'", ","}));
    }

    // After an abnormal end the user may set formats by hand before the next start: those are
    // the user's now and win over the kept copy; an item still at the program's value is the one
    // the ended session left, and the copy's value counts for it.
    void copiaSoloDondeSiguenLosValoresDelPrograma_data()
    {
        const Valores propio{"yyyy-MM-dd", "EUR", "-", ",", ".", ".", ","};
        QTest::addColumn<Valores>("aMano");    // live values when the next session starts
        QTest::addColumn<Valores>("esperado"); // what that session saves
        QTest::addColumn<bool>("quedaCopia");  // the kept copy after the save
        QTest::newRow("all set by hand") << Valores{"d.M.yy", "£", ".", ",", " ", " ", ","}
                                         << Valores{"d.M.yy", "£", ".", ",", " ", " ", ","} << false;
        QTest::newRow("only the short date set by hand")
            << Valores{"d.M.yy", "$", "/", ".", ",", ",", "."}
            << Valores{"d.M.yy", "EUR", "-", ",", ".", ".", ","} << true;
        QTest::newRow("nothing set by hand") << kFijos << propio << true;
    }
    void copiaSoloDondeSiguenLosValoresDelPrograma()
    {
        QFETCH(Valores, aMano);
        QFETCH(Valores, esperado);
        QFETCH(bool, quedaCopia);
        Escribir({"yyyy-MM-dd", "EUR", "-", ",", ".", ".", ","});
        GuardarConfgRegional();
        FijarConfgRegional();
        gsConfgRegional = {}; // the process ends here
        Escribir(aMano);

        GuardarConfgRegional();
        QCOMPARE(Guardados(), esperado);
        QCOMPARE(QFile::exists(Copia()), quedaCopia);
        FijarConfgRegional();
        RestaurarConfgRegional();
        QCOMPARE(Leer(), esperado);
        QVERIFY(!QFile::exists(Copia()));
    }
};

QTEST_GUILESS_MAIN(TstConfgRegional)
#include "tst_confg_regional.moc"

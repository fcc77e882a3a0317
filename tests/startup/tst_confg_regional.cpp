// Saving, forcing and restoring the seven regional items of the user's profile.

#include "platform/os/RegionalProfile.h"
#include "startup/Func_VeltoAPI.h"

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
};

QTEST_GUILESS_MAIN(TstConfgRegional)
#include "tst_confg_regional.moc"

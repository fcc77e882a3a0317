// Template expansion with an owner that holds braces, against the same placeholders replaced by
// a plain search-and-replace of each name with a brace-free owner (the floor). The expansion is
// one pass over the template, so its time follows the template's length whatever the owner holds.
//
//   bench_plantillas [--rounds N]

#include "EntornoBench.h"
#include "db/Plantillas.h"
#include "session/Glob_PpalGeneral.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

#include <cstdio>

namespace {

QString Plantilla(int marcadores)
{
    QString t = QStringLiteral("//SELECT 1 FROM ");
    for (int i = 0; i < marcadores; ++i)
        t += QStringLiteral("{T%1}, ").arg(i);
    return t + QStringLiteral("dual");
}

// The floor: each name replaced once, by a plain replace, with an owner without braces.
QString Piso(QString t, int marcadores)
{
    t.remove(0, 2);
    for (int i = 0; i < marcadores; ++i)
        t.replace(QStringLiteral("{T%1}").arg(i), QStringLiteral("OWNER.T%1").arg(i));
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rondas = 201;
    const QStringList args = app.arguments();
    const qsizetype r = args.indexOf(QStringLiteral("--rounds"));
    if (r >= 0 && r + 1 < args.size())
        rondas = std::max(1, args.at(r + 1).toInt());
    const QString carga = bench::Carga();

    for (const int marcadores : {20, 200}) {
        const QString plantilla = Plantilla(marcadores);
        std::vector<double> medida, piso;
        qsizetype largo = 0;
        for (int i = 0; i < rondas; ++i) {
            QElapsedTimer reloj;
            Glob_PpalGeneral.gsOwner = QStringLiteral("O{}{}");
            QString texto = plantilla;
            reloj.start();
            ExpandirPlantilla(texto, QStringLiteral("//"), QStringLiteral("{"), QStringLiteral("}"));
            medida.push_back(double(reloj.nsecsElapsed()) / 1000.0);
            largo = texto.size();
            reloj.restart();
            const QString base = Piso(plantilla, marcadores);
            piso.push_back(double(reloj.nsecsElapsed()) / 1000.0);
            volatile qsizetype sumidero = base.size(); // keeps the floor's work
            (void)sumidero;
        }
        std::printf("%d placeholders, owner \"O{}{}\": expanded text %lld characters\n", marcadores,
                    static_cast<long long>(largo));
        const QByteArray que = QStringLiteral("expansion of %1 placeholders").arg(marcadores).toUtf8();
        bench::ImprimirRazon(que.constData(), bench::Mediana(medida), bench::Mediana(piso), "us", 1.5, carga);
    }
    return 0;
}

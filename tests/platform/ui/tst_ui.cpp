// The UI helpers: the application-wide pointer and the system message box.

#include "platform/ui/Dibujo.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>

// Checks the application-wide pointer, the trimming of font family lists and the message box with
// its numeric styles and answers. A message box blocks its caller, so a box test first books an
// action with AlAbrirseCaja and then calls ui::MessageBoxSistema; the action runs inside the box's
// modal loop, notes what it shows and presses a button, which lets the call return. With a
// responder installed no box opens and the responder's answer comes back instead. The pointer and
// the responder outlive a single test, so cleanup resets both. The metatype declarations let
// pointer values travel through the data tables.
Q_DECLARE_METATYPE(ui::Puntero)
Q_DECLARE_METATYPE(QList<ui::Puntero>)

namespace {

using SB = QMessageBox::StandardButton;

// Runs accion on the next message box that opens; gives up after 5 s.
void AlAbrirseCaja(std::function<void(QMessageBox &)> accion)
{
    // On the heap because the ticks come after this function has returned. Each of the two endings
    // below stops the timer and frees the counter once.
    auto *intentos = new int(0);
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, intentos, accion] {
        // A box run modally is the active modal widget; the cast gives null for any other kind,
        // and the search goes on at the next tick.
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (caja && caja->isVisible()) {
            // Stopped before accion runs, since accion may process events and a further tick would
            // use the freed counter. The timer goes through deleteLater because this code runs
            // inside its own signal.
            timer->stop();
            timer->deleteLater();
            delete intentos;
            accion(*caja);
        } else if (++*intentos > 500) {
            // Reached on the 501st miss: 500 ticks of 10 ms are the 5 s. accion is then dropped
            // without being called.
            timer->stop();
            timer->deleteLater();
            delete intentos;
        }
    });
    timer->start();
}

// Sorted by enum value, so the result does not depend on the order in which the box lists its
// buttons. Expected lists must follow the same order: Ok, Yes, No, Abort, Retry, Ignore, Cancel,
// Help.
QList<SB> BotonesDe(const QMessageBox &caja)
{
    QList<SB> botones;
    for (QAbstractButton *b : caja.buttons())
        botones.append(caja.standardButton(b));
    std::sort(botones.begin(), botones.end());
    return botones;
}

} // namespace

// Takes the place of the desktop when a file is to be opened. QDesktopServices calls the slot by
// its name, so the class needs Q_OBJECT and the name has to match the string given to
// setUrlHandler.
class ReceptorAyuda : public QObject {
    Q_OBJECT
public:
    QList<QUrl> pedidas;
public slots:
    void abrir(const QUrl &url) { pedidas.append(url); }
};

class TstUi : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and data row, failed ones included. A responder left behind would
    // answer the next test's boxes, through references to locals that are gone.
    void cleanup()
    {
        ui::FijarPuntero(ui::Puntero::Default);
        ui::ResponderMessageBoxEnTests({});
    }

    void puntero_data()
    {
        QTest::addColumn<QList<ui::Puntero>>("secuencia");
        QTest::addColumn<int>("forma"); // -1: no override
        using P = ui::Puntero;
        QTest::newRow("nothing set") << QList<P>{} << -1;
        QTest::newRow("hourglass") << QList<P>{P::RelojArena} << int(Qt::WaitCursor);
        QTest::newRow("no entry") << QList<P>{P::Prohibido} << int(Qt::ForbiddenCursor);
        QTest::newRow("hourglass then default") << QList<P>{P::RelojArena, P::Default} << -1;
        QTest::newRow("changed twice, last wins") << QList<P>{P::RelojArena, P::Prohibido, P::RelojArena}
                                                  << int(Qt::WaitCursor);
        // Tells one replaced override from a stack of them: with a push for each of the four
        // shapes and one pop for Default, three overrides would remain.
        QTest::newRow("set many times, one default clears") << QList<P>{P::RelojArena, P::RelojArena, P::Mano,
                                                                        P::Prohibido, P::Default}
                                                            << -1;
        QTest::newRow("default twice") << QList<P>{P::Default, P::Default} << -1;
    }
    void puntero()
    {
        QFETCH(QList<ui::Puntero>, secuencia);
        QFETCH(int, forma);
        // Only the state after the last call is checked. The sequence starts from Default, which
        // cleanup leaves behind.
        for (ui::Puntero p : secuencia)
            ui::FijarPuntero(p);
        const QCursor *actual = QGuiApplication::overrideCursor();
        if (forma < 0) {
            QVERIFY(actual == nullptr);
        } else {
            QVERIFY(actual != nullptr);
            QCOMPARE(int(actual->shape()), forma);
            // Exactly one override: one restore leaves none.
            QGuiApplication::restoreOverrideCursor();
            QVERIFY(QGuiApplication::overrideCursor() == nullptr);
            QGuiApplication::setOverrideCursor(*actual);
        }
        // last() may not be called on an empty list, so the row with nothing set names Default
        // itself.
        QCOMPARE(ui::PunteroActual(), secuencia.isEmpty() ? ui::Puntero::Default : secuencia.last());
    }

    // Two outcomes are right: the drawn hand with its own hot spot where the picture can be
    // loaded, and the system's pointing hand where it cannot.
    void punteroMano()
    {
        ui::FijarPuntero(ui::Puntero::Mano);
        const QCursor *actual = QGuiApplication::overrideCursor();
        QVERIFY(actual != nullptr);
        if (!ui::Dibujo(QStringLiteral(":/velto/mano.svg"), 1.0).isNull()) {
            QCOMPARE(actual->shape(), Qt::BitmapCursor);
            QCOMPARE(actual->hotSpot(), QPoint(20, 11));
            QCOMPARE(actual->pixmap().size(), QSize(32, 32));
        } else {
            QCOMPARE(actual->shape(), Qt::PointingHandCursor);
        }
    }

    // The list from its first installed family on: Qt's own pick, without the stand-in search a
    // missing first name costs. "@" stands for an installed family, "?n" for names no system has.
    void familiasDesdeLaInstalada_data()
    {
        QTest::addColumn<QStringList>("familias");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("first installed: whole list") << QStringList{"@", "?1"} << QStringList{"@", "?1"};
        QTest::newRow("missing names before it dropped") << QStringList{"?1", "?2", "@", "?3"} << QStringList{"@", "?3"};
        QTest::newRow("names matched without case") << QStringList{"?1", "@upper"} << QStringList{"@upper"};
        QTest::newRow("none installed: unchanged") << QStringList{"?1", "?2"} << QStringList{"?1", "?2"};
        // Serif stands before the installed family, so the search ends there and nothing is cut,
        // not even the missing ?1.
        QTest::newRow("generic name reached first: unchanged")
            << QStringList{"?1", "Serif", "@"} << QStringList{"?1", "Serif", "@"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void familiasDesdeLaInstalada()
    {
        QFETCH(QStringList, familias);
        QFETCH(QStringList, esperadas);
        QString instalada;
        // Takes the last family that qualifies. Names with "[" carry a foundry besides the family,
        // and the three generic names are left out because a generic name in the list changes the
        // result, as the Serif row shows.
        for (const QString &f : QFontDatabase::families())
            if (!f.contains(QLatin1Char('[')) && f != QLatin1String("Serif") && f != QLatin1String("Sans Serif") &&
                f != QLatin1String("Monospace"))
                instalada = f;
        if (instalada.isEmpty())
            QSKIP("no font installed");
        // Turns the placeholders into real names, so the rows hold on machines with different
        // fonts: "?1" becomes VeltoNoSuchFamily1. The list comes by value, so the caller's own is
        // not changed. Input and expectation both pass through here and stay comparable.
        const auto poner = [&instalada](QStringList l) {
            for (QString &f : l) {
                if (f == QLatin1String("@"))
                    f = instalada;
                else if (f == QLatin1String("@upper"))
                    f = instalada.toUpper();
                else if (f.startsWith(QLatin1Char('?')))
                    f = QStringLiteral("VeltoNoSuchFamily") + f.mid(1);
            }
            return l;
        };
        familias = poner(familias);
        const QStringList resultado = ui::FamiliasDesdeLaInstalada(familias);
        QCOMPARE(resultado, poner(esperadas));
        // Either list gives the same face.
        QFont completa, recortada;
        completa.setFamilies(familias);
        recortada.setFamilies(resultado);
        QCOMPARE(QFontInfo(recortada).family(), QFontInfo(completa).family());
    }

    // A face with fixed sizes only (Windows' "MS Sans Serif") cannot follow a display scaled to
    // 125 or 150 %: the list goes on at its next face. Here a one-glyph bitmap font stands in.
    void sinCarasDeMapaDeBits()
    {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("mapa.bdf"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("STARTFONT 2.1\nFONT -velto-VeltoMapa-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 3\nFAMILY_NAME \"VeltoMapa\"\n"
                "FONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n");
        // Closed before the font is registered, so that the buffered text is on disk when the file
        // is read.
        f.close();
        // A negative id means that the font was not accepted, so there is nothing to test on this
        // platform.
        const int id = QFontDatabase::addApplicationFont(archivo);
        if (id < 0)
            QSKIP("the font engine reads no bitmap fonts here");
        // The name is read back rather than assumed, since the font engine decides how the family
        // is called. With no family, value(0) gives an empty string and the next check fails.
        const QString mapa = QFontDatabase::applicationFontFamilies(id).value(0);
        QVERIFY(!mapa.isEmpty());
        // The rest of the test means something only if the engine really treats this face as one
        // of fixed sizes.
        QVERIFY(!QFontDatabase::isScalable(mapa));
        QString escalable;
        for (const QString &familia : QFontDatabase::families())
            if (familia != mapa && !familia.contains(u'[') && QFontDatabase::isScalable(familia))
                escalable = familia;
        if (escalable.isEmpty())
            QSKIP("no scalable font installed");
        const QStringList ausente{QStringLiteral("VeltoNoSuchFamily")};
        QCOMPARE(ui::SinCarasDeMapaDeBits({mapa, escalable}), QStringList{escalable});
        // The bitmap face is found without regard to case and dropped, while the missing name in
        // the middle stays and the order is kept.
        QCOMPARE(ui::SinCarasDeMapaDeBits({mapa.toUpper(), ausente.first(), escalable}),
                 (QStringList{ausente.first(), escalable}));
        // Missing faces stay: a list with none installed is left as it is.
        QCOMPARE(ui::SinCarasDeMapaDeBits(ausente), ausente);
        QFontDatabase::removeApplicationFont(id);
    }

    // A style is a sum of parts: the button set from 0 to 5, the icon (16 critical, 32 question,
    // 48 warning, 64 information) and the default button (256 second, 512 third). So 1 + 32 + 256
    // = 289 asks for OK and Cancel with a question icon and Cancel as default.
    void cajaSistema_data()
    {
        QTest::addColumn<int>("estilo");
        QTest::addColumn<QList<SB>>("botones");
        QTest::addColumn<int>("icono");
        QTest::addColumn<int>("porDefecto");
        QTest::addColumn<int>("pulsar"); // a button, or 0 for Esc
        QTest::addColumn<int>("respuesta");
        using I = QMessageBox::Icon;
        QTest::newRow("0 OK, critical (start-up checks)")
            << 16 << QList<SB>{SB::Ok} << int(I::Critical) << int(SB::Ok) << int(SB::Ok) << int(ui::IDOK);
        // With a single button Esc has no Cancel to stand for, so it gives the answer of that
        // button.
        QTest::newRow("0 OK alone, Esc answers OK")
            << 0 << QList<SB>{SB::Ok} << int(I::NoIcon) << int(SB::Ok) << 0 << int(ui::IDOK);
        QTest::newRow("1 OK/Cancel, question, second default")
            << 1 + 32 + 256 << QList<SB>{SB::Ok, SB::Cancel} << int(I::Question) << int(SB::Cancel)
            << int(SB::Cancel) << int(ui::IDCANCEL);
        // OK is the default here, yet Esc answers Cancel: it follows the cancelling button, not
        // the default one.
        QTest::newRow("1 OK/Cancel, Esc answers Cancel")
            << 1 << QList<SB>{SB::Ok, SB::Cancel} << int(I::NoIcon) << int(SB::Ok) << 0 << int(ui::IDCANCEL);
        // Ignore is the default but Retry is pressed, so an answer taken from the default instead
        // of the pressed button would show.
        QTest::newRow("2 Abort/Retry/Ignore, warning, third default")
            << 2 + 48 + 512 << QList<SB>{SB::Abort, SB::Retry, SB::Ignore} << int(I::Warning) << int(SB::Ignore)
            << int(SB::Retry) << int(ui::IDRETRY);
        QTest::newRow("2 Abort answers Abort")
            << 2 << QList<SB>{SB::Abort, SB::Retry, SB::Ignore} << int(I::NoIcon) << int(SB::Abort)
            << int(SB::Abort) << int(ui::IDABORT);
        QTest::newRow("2 Ignore answers Ignore")
            << 2 << QList<SB>{SB::Abort, SB::Retry, SB::Ignore} << int(I::NoIcon) << int(SB::Abort)
            << int(SB::Ignore) << int(ui::IDIGNORE);
        QTest::newRow("3 Yes/No/Cancel, information")
            << 3 + 64 << QList<SB>{SB::Yes, SB::No, SB::Cancel} << int(I::Information) << int(SB::Yes)
            << int(SB::No) << int(ui::IDNO);
        QTest::newRow("3 Cancel answers Cancel")
            << 3 << QList<SB>{SB::Yes, SB::No, SB::Cancel} << int(I::NoIcon) << int(SB::Yes) << int(SB::Cancel)
            << int(ui::IDCANCEL);
        QTest::newRow("4 Yes/No, question, No default (exit question)")
            << 4 + 32 + 256 << QList<SB>{SB::Yes, SB::No} << int(I::Question) << int(SB::No) << int(SB::Yes)
            << int(ui::IDYES);
        QTest::newRow("5 Retry/Cancel, critical")
            << 5 + 16 << QList<SB>{SB::Retry, SB::Cancel} << int(I::Critical) << int(SB::Retry)
            << int(SB::Retry) << int(ui::IDRETRY);
        // 512 asks for a third button where there are only two, so Yes, the first, becomes the
        // default.
        QTest::newRow("default beyond the buttons falls back to the first")
            << 4 + 512 << QList<SB>{SB::Yes, SB::No} << int(I::NoIcon) << int(SB::Yes) << int(SB::No)
            << int(ui::IDNO);
        // 7 names no button set. The box falls back to OK alone, while the 16 still gives the
        // critical icon.
        QTest::newRow("unknown button code shows OK") << 7 + 16 << QList<SB>{SB::Ok} << int(I::Critical)
                                                      << int(SB::Ok) << int(SB::Ok) << int(ui::IDOK);
        // 4096 lies outside the three parts, so 4100 must give the same box as 4.
        QTest::newRow("other style bits ignored") << 4096 + 4 << QList<SB>{SB::Yes, SB::No} << int(I::NoIcon)
                                                  << int(SB::Yes) << int(SB::Yes) << int(ui::IDYES);
    }
    void cajaSistema()
    {
        QFETCH(int, estilo);
        QFETCH(QList<SB>, botones);
        QFETCH(int, icono);
        QFETCH(int, porDefecto);
        QFETCH(int, pulsar);
        QFETCH(int, respuesta);

        // The action only takes notes and the comparisons wait until the call has returned: a
        // check that failed inside the lambda would leave just the lambda, with the box still open
        // and the test blocked.
        QList<SB> vistos;
        int iconoVisto = -1, porDefectoVisto = -1;
        QString texto, titulo;
        AlAbrirseCaja([&](QMessageBox &caja) {
            vistos = BotonesDe(caja);
            iconoVisto = caja.icon();
            porDefectoVisto = caja.standardButton(caja.defaultButton());
            texto = caja.text();
            titulo = caja.windowTitle();
            // 0 is no standard button, so it can stand for Esc, which goes to the box as a key
            // press.
            if (pulsar == 0)
                QTest::keyClick(&caja, Qt::Key_Escape);
            else
                caja.button(SB(pulsar))->click();
        });
        // Blocks until the action booked above has closed the box.
        const int obtenida = ui::MessageBoxSistema(QStringLiteral("¿Desea salir?"), QStringLiteral("Aviso"), estilo);

        QCOMPARE(vistos, botones);
        QCOMPARE(iconoVisto, icono);
        QCOMPARE(porDefectoVisto, porDefecto);
        QCOMPARE(texto, QStringLiteral("¿Desea salir?"));
        QCOMPARE(titulo, QStringLiteral("Aviso"));
        QCOMPARE(obtenida, respuesta);
    }

    // Help opens the file and leaves the box open; without a help file there is no Help button.
    void cajaConAyuda()
    {
        ReceptorAyuda receptor;
        // While this is set, opening a file URL calls receptor.abrir and starts no program of the
        // desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &receptor, "abrir");
        bool abiertaTrasAyuda = false;
        QList<SB> vistos;
        AlAbrirseCaja([&](QMessageBox &caja) {
            vistos = BotonesDe(caja);
            caja.button(SB::Help)->click();
            // Read right after the click on Help and before Yes closes the box; later it would be
            // false in any case.
            abiertaTrasAyuda = caja.isVisible();
            caja.button(SB::Yes)->click();
        });
        // The style is only 4 + 32, with no part for help: the file name alone brings the Help
        // button.
        const int obtenida = ui::MessageBoxSistema(QStringLiteral("¿Salir?"), QStringLiteral("Salir"), 4 + 32,
                                                   QStringLiteral("/opt/ayuda/velto.hlp"));
        // Removed before the checks, since a failing one returns at once and would leave the
        // handler pointing at a destroyed receptor.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

        QCOMPARE(vistos, (QList<SB>{SB::Yes, SB::No, SB::Help}));
        QVERIFY(abiertaTrasAyuda);
        QCOMPARE(receptor.pedidas, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/opt/ayuda/velto.hlp"))});
        QCOMPARE(obtenida, int(ui::IDYES));
    }

    // The seam hands every box to the responder and returns its answer; no window opens.
    void seamDeTests()
    {
        QList<ui::MessageBoxMostrado> vistos;
        // The box is noted before the answer is chosen, so the size is 1 during the first call,
        // which gets IDNO, and 2 during the second, which gets IDRETRY.
        ui::ResponderMessageBoxEnTests([&](const ui::MessageBoxMostrado &m) {
            vistos.append(m);
            return vistos.size() == 1 ? int(ui::IDNO) : int(ui::IDRETRY);
        });
        QCOMPARE(ui::MessageBoxSistema(QStringLiteral("uno"), QStringLiteral("T1"), 4 + 32, QStringLiteral("h.hlp")),
                 int(ui::IDNO));
        QCOMPARE(ui::MessageBoxSistema(QStringLiteral("dos"), QStringLiteral("T2"), 5), int(ui::IDRETRY));
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || QApplication::activeModalWidget() == nullptr);
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos[0].texto, QStringLiteral("uno"));
        QCOMPARE(vistos[0].titulo, QStringLiteral("T1"));
        // The style arrives whole, 4 + 32 = 36, not split into its parts.
        QCOMPARE(vistos[0].estilo, 36);
        QCOMPARE(vistos[0].helpFile, QStringLiteral("h.hlp"));
        // The second call passed no help file, and the responder sees that as an empty string.
        QCOMPARE(vistos[1].helpFile, QString());

        // Cleared: real boxes again.
        ui::ResponderMessageBoxEnTests({});
        bool mostrada = false;
        // With no responder the call below blocks on a real box, so an action has to be waiting to
        // close it.
        AlAbrirseCaja([&](QMessageBox &caja) {
            mostrada = true;
            caja.button(SB::Ok)->click();
        });
        QCOMPARE(ui::MessageBoxSistema(QStringLiteral("tres"), QStringLiteral("T3"), 0), int(ui::IDOK));
        QVERIFY(mostrada);
    }
};

// Both classes with Q_OBJECT are defined in this .cpp, so their moc code has to be included after
// them; without it the program does not link.
QTEST_MAIN(TstUi)
#include "tst_ui.moc"

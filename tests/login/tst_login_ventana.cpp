// The login window as the user sees it: its controls, and what the keyboard does in its boxes.

#include "EntornoLogin.h"

#include <QClipboard>
#include <QLabel>
#include <QStyle>

using loginprueba::Entorno;

// Drives the single frmLogin instance and checks its fixed look, its keyboard handling and what
// survives from one display to the next. Tests open the window through Entorno::MostrarLogin,
// which hands it to a lambda that types, pastes or closes while it is on screen. Results are then
// read from the boxes, from the Entorno's recorded messages and terminations, and from the session
// state in Glob_PpalGeneral. The window and that state are shared by the whole process, so a value
// left by one test can be seen by the next.
class TstLoginVentana : public QObject {
    Q_OBJECT

private slots:
    void controles();
    // Qt Test pairs this by name with the slot below: it fills the table first, then the slot runs
    // once per row.
    void mayusculasAlTeclear_data();
    void mayusculasAlTeclear();
    void pegadoSinConvertir();
    void enterEnUsuarioPasaAPassword();
    void seCargaDeNuevoCadaVez();
};

void TstLoginVentana::controles()
{
    Entorno e;
    frmLogin &login = frmLogin::Instancia();
    QVERIFY(!login.Timer1()->isActive());
    QCOMPARE(login.Timer1()->interval(), 1);

    struct Control {
        const char *nombre;
        QRect px; // twips / 15
    };
    // Pixel values after dividing by 15: an x of 56 stands for 840 twips.
    const Control controles[] = {
        {"lblLabels0", QRect(56, 24, 57, 13)},
        {"lblLabels1", QRect(56, 59, 79, 17)},
        {"textLoginName", QRect(132, 21, 105, 19)},
        {"textPassword", QRect(132, 56, 105, 19)},
    };
    // The lookup goes by object name, so renaming a control fails here with the missing name
    // before its geometry is touched.
    for (const Control &c : controles) {
        auto *w = login.findChild<QWidget *>(QString::fromLatin1(c.nombre));
        QVERIFY2(w, c.nombre);
        QCOMPARE(w->geometry(), c.px);
    }
    QCOMPARE(login.lblLabels(0)->text(), QStringLiteral("Usuario: "));
    QCOMPARE(login.lblLabels(1)->text(), QStringLiteral("Contraseña: "));
    for (int i : {0, 1}) {
        QLabel *l = login.lblLabels(i);
        QCOMPARE(l->property("Index").toInt(), i);
        QVERIFY(l->font().bold());
        QCOMPARE(l->font().pointSizeF(), 8.25);
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 64, 64));
    }
    QCOMPARE(login.font().pointSizeF(), 8.25);
    QVERIFY(!login.font().bold());
    for (QLineEdit *caja : {login.textLoginName(), login.textPassword()}) {
        QCOMPARE(caja->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(caja->maxLength(), 32767); // no limit of its own
    }
    QCOMPARE(login.textLoginName()->echoMode(), QLineEdit::Normal);
    QCOMPARE(login.textPassword()->echoMode(), QLineEdit::Password);
    // The widget is passed along because a style may answer differently for each widget; the hint
    // is the mask character's code.
    QCOMPARE(login.textPassword()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                      login.textPassword()),
             int('*'));
    QCOMPARE(login.textLoginName()->nextInFocusChain(), login.textPassword());
    QVERIFY(login.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(login.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // A failed check inside the lambda returns from the lambda only, so the lines after
    // MostrarLogin still run.
    e.MostrarLogin([&](frmLogin &l) {
        QVERIFY(l.isModal());
        QCOMPARE(l.size(), QSize(277, 94));
        QCOMPARE(l.windowTitle(), QStringLiteral(" Inicio de sesión a VELTO"));
        // Copies of an icon share their cache key, so this proves the login reuses the main
        // window's icon, not merely a similar picture.
        QCOMPARE(l.windowIcon().cacheKey(), FrmInicio::Instancia().windowIcon().cacheKey());
        QVERIFY(!l.Timer1()->isActive()); // it ran once after the activation and stopped
        QVERIFY(l.textLoginName()->isEnabled());
    });
}

void TstLoginVentana::mayusculasAlTeclear_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("visto");
    // Two boxes by four texts give eight rows; the box name is part of each row's name, which
    // keeps them distinct.
    for (const char *caja : {"textLoginName", "textPassword"}) {
        QTest::addRow("%s: letters and digits", caja) << caja << "jperez01" << "JPEREZ01";
        QTest::addRow("%s: accents and eñe", caja) << caja << "ñandú josé" << "ÑANDÚ JOSÉ";
        QTest::addRow("%s: signs untouched", caja) << caja << "a;b='{c}'%" << "A;B='{C}'%";
        // A full-string uppercase would turn ß into SS and lengthen the text; the expected value
        // keeps six letters.
        QTest::addRow("%s: no one-letter capital", caja) << caja << "straße" << "STRAßE";
    }
}

void TstLoginVentana::mayusculasAlTeclear()
{
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(QString, visto);
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        auto *w = l.findChild<QLineEdit *>(caja);
        w->setFocus();
        Entorno::Teclear(w, tecleado);
        QCOMPARE(w->text(), visto);
    });
}

// Capitals are applied to typed characters only: the pasted text stays in lower case, and the x
// typed after it arrives as X.
void TstLoginVentana::pegadoSinConvertir()
{
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        for (QLineEdit *w : {l.textLoginName(), l.textPassword()}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("pegado a mano"));
            w->setFocus();
            // The user box can open already filled, and a paste would then add to that text.
            w->clear();
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(w->text(), QStringLiteral("pegado a mano"));
            Entorno::Teclear(w, QStringLiteral("x"));
            QCOMPARE(w->text(), QStringLiteral("pegado a manoX"));
        }
    });
}

void TstLoginVentana::enterEnUsuarioPasaAPassword()
{
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        // Focus may settle only after pending events are handled, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), l.textLoginName());
        Entorno::Teclear(l.textLoginName(), QStringLiteral("demo"));
        QTest::keyClick(l.textLoginName(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), l.textPassword());
        QCOMPARE(l.textLoginName()->text(), QStringLiteral("DEMO")); // no character for the Enter
        // Getting the focus selects the whole text.
        Entorno::Teclear(l.textPassword(), QStringLiteral("abc"));
        // Both boxes hold text by now; an empty one would have no selection to compare.
        l.textLoginName()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(l.textLoginName()->selectedText(), QStringLiteral("DEMO"));
        l.textPassword()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(l.textPassword()->selectedText(), QStringLiteral("ABC"));
        QTest::keyClick(l.textPassword(), Qt::Key_Enter); // the keypad's: an attempt, nothing typed
        // Checked before last(), which must not be called on an empty list.
        QVERIFY(!e.mensajes.isEmpty());
        QCOMPARE(e.mensajes.last().titulo, QStringLiteral("Error al Conectarse a la Base"));
        QVERIFY(l.isVisible());
    });
    QCOMPARE(e.terminaciones, 0);
    // The password stays in the session state, in capitals, even though the attempt failed.
    QCOMPARE(Glob_PpalGeneral.gsPassword, QStringLiteral("ABC"));
}

// The window object outlives its display; each show starts from the design state again, while
// the public properties keep their values.
void TstLoginVentana::seCargaDeNuevoCadaVez()
{
    Entorno e;
    frmLogin &login = frmLogin::Instancia();
    // Both values are set on the shared instance before its first display here; sURL_VELTO is read
    // back after two displays.
    login.cerrar_inicio = false;
    login.sURL_VELTO = QStringLiteral("www.ejemplo.test");
    e.MostrarLogin([&](frmLogin &l) {
        Entorno::Teclear(l.textLoginName(), QStringLiteral("otro"));
        Entorno::Teclear(l.textPassword(), QStringLiteral("clave"));
        // Confirms the connection exists before the close, so that the null check below shows a
        // real release.
        QVERIFY(Glob_PpalGeneral.gcnVerificador);
        l.close();
        QVERIFY(!l.isVisible());
        QVERIFY(!Glob_PpalGeneral.gcnVerificador); // closed when the window hides
    });
    QCOMPARE(e.terminaciones, 0);
    e.MostrarLogin([&](frmLogin &l) {
        // The typed OTRO is gone: the user box is back to v_UsuarioWindows, the password is empty
        // and a verifier connection is open again.
        QCOMPARE(l.textLoginName()->text(), l.v_UsuarioWindows);
        QVERIFY(l.textPassword()->text().isEmpty());
        QVERIFY(Glob_PpalGeneral.gcnVerificador && Glob_PpalGeneral.gcnVerificador->IsOpen());
    });
    QCOMPARE(login.sURL_VELTO, QStringLiteral("www.ejemplo.test"));
}

// Supplies main() with the QApplication that widgets need; the moc file is included after it
// because the Q_OBJECT class is defined in this source.
QTEST_MAIN(TstLoginVentana)
#include "tst_login_ventana.moc"

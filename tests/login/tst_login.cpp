// Logging in: the OS user pre-filled, the connection form, wrong and refused credentials,
// odd characters, the employee number, and the ways the window closes.

#include "EntornoLogin.h"

using loginprueba::Cuenta;
using loginprueba::Entorno;
using loginprueba::Visto;

namespace {

// Compared by text and title; the style is not part of the equality, so it is left at 0 here.
const Visto kClaveIncorrecta{QStringLiteral("El Nombre/Contraseña son Incorrectos"),
                             QStringLiteral("Error al Conectarse a la Base")};
const Visto kNoValido{QStringLiteral("No es un usuario válido para usar aplicaciones"), QStringLiteral("Error")};

// Counts how often a window is activated while the object lives. It is an event filter, installed
// and removed with the object, so the window must outlive it.
struct ContadorActivaciones : QObject {
    explicit ContadorActivaciones(QWidget &w) : ventana(w) { ventana.installEventFilter(this); }
    ~ContadorActivaciones() override { ventana.removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::WindowActivate)
            ++veces;
        // Returning false lets the event go on to the window, whose own reaction to being
        // activated is what the test waits for.
        return false;
    }
    QWidget &ventana;
    int veces = 0;
};

} // namespace

// Every test but the data slots builds an Entorno, sets what the case needs on the global state or
// the window, and drives the window from the body given to MostrarLogin. Changes made before the
// Entorno to the state it resets would be lost.
class TstLogin : public QObject {
    Q_OBJECT

private slots:
    void usuarioDelSistema_data();
    void usuarioDelSistema();
    void claveIncorrecta();
    void formaDeConexion_data();
    void formaDeConexion();
    void legajo_data();
    void legajo();
    void usuarioRechazado_data();
    void usuarioRechazado();
    void caracteresRaros_data();
    void caracteresRaros();
    void cierre_data();
    void cierre();
    void escEnPasswordTermina_data();
    void escEnPasswordTermina();
};

void TstLogin::usuarioDelSistema_data()
{
    QTest::addColumn<bool>("existe");
    QTest::newRow("an account of that name") << true;
    QTest::newRow("no such account") << false;
}

void TstLogin::usuarioDelSistema()
{
    QFETCH(bool, existe);
    const QString nombre = loginprueba::UsuarioDelSistema();
    QVERIFY(!nombre.isEmpty());
    // Held outside the if so that the account lasts until the function ends, past the display of
    // the window.
    std::unique_ptr<Cuenta> cuenta;
    if (existe) {
        // Zero rows in USUARIOS: the name is pre-filled because the account exists, without its
        // being listed.
        cuenta = std::make_unique<Cuenta>(nombre, QStringLiteral("X"), 0);
        QVERIFY(cuenta->ok());
    } else {
        // The opposite case needs the account to be absent, so one left by something else is
        // removed first.
        QVERIFY(prueba::BorrarUsuario(nombre));
    }
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        QCOMPARE(l.v_UsuarioWindows, existe ? nombre : QString());
        QCOMPARE(l.textLoginName()->text(), existe ? nombre : QString());
        // Focus may settle after some events have run, hence the retrying form. With the name
        // filled in, the password box is the next to use; without it, the user box.
        QTRY_COMPARE(QApplication::focusWidget(), existe ? l.textPassword() : l.textLoginName());
    });
    QVERIFY(e.mensajes.isEmpty());
}

void TstLogin::claveIncorrecta()
{
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        Entorno::Ingresar(l, QStringLiteral("demo"), QStringLiteral("mala"));
        // The whole list is compared, so a second message would fail as well as a wrong one.
        QCOMPARE(e.mensajes, QList<Visto>{kClaveIncorrecta});
        QVERIFY(l.isVisible());
        // The box is emptied by the window after the refusal, which is why the second attempt
        // below can type without clearing it.
        QTRY_VERIFY(l.textPassword()->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), l.textPassword());
        QCOMPARE(l.textLoginName()->text(), QStringLiteral("DEMO"));
        QVERIFY(!Glob_PpalGeneral.gbConectado);
        // The failed attempt leaves its credentials in the global state, in upper case, though
        // gbConectado stays false; code that reads them cannot take them as proof of a session.
        QCOMPARE(Glob_PpalGeneral.gsUsuario, QStringLiteral("DEMO"));
        QCOMPARE(Glob_PpalGeneral.gsPassword, QStringLiteral("MALA"));

        // No limit on the attempts: the right password now opens the session.
        Entorno::Teclear(l.textPassword(), QStringLiteral("demo"));
        QTest::keyClick(l.textPassword(), Qt::Key_Return);
        QVERIFY(!l.isVisible());
    });
    // Still the one message of the first attempt: the second added none.
    QCOMPARE(e.mensajes.size(), 1);
    QVERIFY(Glob_PpalGeneral.gbConectado);
    QVERIFY(!Glob_PpalGeneral.gcnVerificador); // closed with the window
    QCOMPARE(e.terminaciones, 0);
}

void TstLogin::formaDeConexion_data()
{
    QTest::addColumn<QString>("argumento3");
    QTest::addColumn<bool>("verificadorRoto");
    QTest::addColumn<QString>("comienzo");
    // The three spellings of OLE show that letter case is ignored, and OLEDB below that the whole
    // word has to match.
    QTest::newRow("OLE") << "OLE" << false << "Provider=MSDAORA.1;";
    QTest::newRow("ole") << "ole" << false << "Provider=MSDAORA.1;";
    QTest::newRow("oLe") << "oLe" << false << "Provider=MSDAORA.1;";
    // A null text, as opposed to an empty one, means that no third argument is added to the list
    // at all.
    QTest::newRow("no argument") << QString() << false << "Provider=MSDASQL;";
    QTest::newRow("another word") << "OLEDB" << false << "Provider=MSDASQL;";
    // OLE is asked for, yet the connection string must start as in the ODBC rows when the verifier
    // cannot connect.
    QTest::newRow("OLE, verifier broken") << "OLE" << true << "Provider=MSDASQL;";
}

void TstLogin::formaDeConexion()
{
    QFETCH(QString, argumento3);
    QFETCH(bool, verificadorRoto);
    QFETCH(QString, comienzo);
    // Lives until the end of the function so that the wrong verifier password is still in force
    // when the window loads and connects.
    std::unique_ptr<loginprueba::AjustesDePrueba> ajustes;
    if (verificadorRoto) {
        ajustes = std::make_unique<loginprueba::AjustesDePrueba>(
            QMap<QString, std::optional<QString>>{{QStringLiteral("verifier_password"), QStringLiteral("noescorrecta")}});
        QVERIFY(ajustes->ok());
    }
    Entorno e;
    // The connection form is read at index 3, after an empty first element and two fillers.
    // Entorno sets its own argument list, so this has to come after it.
    Glob_PpalGeneral.gvArgumentos = QStringList{QString(), QStringLiteral("a"), QStringLiteral("b")};
    if (!argumento3.isNull())
        Glob_PpalGeneral.gvArgumentos << argumento3;
    e.MostrarLogin([&](frmLogin &l) {
        if (verificadorRoto) {
            // Nothing has been typed yet: the message comes from the verifier's failed connection
            // while the window loaded.
            QVERIFY(!e.mensajes.isEmpty());
            QCOMPARE(e.mensajes.first(), kClaveIncorrecta);
            QVERIFY(l.textLoginName()->text().isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), l.textLoginName());
            // Emptied so that the next count starts at zero and covers the lookup alone.
            e.mensajes.clear();

            // The employee-number lookup cannot run: its failure is reported once, and not
            // again when the window becomes active after that message and its timer runs.
            ContadorActivaciones activaciones(l);
            Entorno::Teclear(l.textLoginName(), QStringLiteral("DEMO"));
            QTest::keyClick(l.textLoginName(), Qt::Key_Return);
            QCOMPARE(e.mensajes.size(), 1);
            QCOMPARE(e.mensajes.first().titulo, QStringLiteral("ERROR"));
            // Answering the message box queues the return of the activation to the login window.
            // Waiting until that has happened and the timer has stopped gives a repeated lookup
            // its chance to report before the count is checked again.
            QTRY_VERIFY(activaciones.veces >= 1 && !l.Timer1()->isActive());
            QCOMPARE(e.mensajes.size(), 1);
            e.mensajes.clear();
        }
        // Types the same DEMO again, so the name leaves the box unchanged since its failed lookup
        // and no new message may appear.
        Entorno::Ingresar(l, QStringLiteral("DEMO"), QStringLiteral("DEMO"));
        QVERIFY(!l.isVisible());
    });
    QVERIFY(Glob_PpalGeneral.gsCadenaConexion.startsWith(comienzo));
    QVERIFY(Glob_PpalGeneral.gbConectado);
    QVERIFY(e.mensajes.isEmpty()); // the same name is not looked up again
}

void TstLogin::legajo_data()
{
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("legajo");
    QTest::newRow("demo user") << "demo" << "1001";
    QTest::newRow("another one") << "Completo" << "1002";
    // No employee number gives a single blank, not an empty text.
    QTest::newRow("no row") << "nadie" << " ";
    QTest::newRow("quotes stay a value") << "x' or ''='" << " ";
}

void TstLogin::legajo()
{
    QFETCH(QString, tecleado);
    QFETCH(QString, legajo);
    Entorno e;
    // A marker left on purpose: it shows whether the lookup ran, as even a name without a row has
    // to replace it with a blank.
    frmLogin::Instancia().gsLegajoConectado = QStringLiteral("anterior");
    e.MostrarLogin([&](frmLogin &l) {
        l.textLoginName()->setFocus();
        Entorno::Teclear(l.textLoginName(), tecleado);
        // Enter moves the focus, and leaving the user box is what starts the lookup. No password
        // is typed, so no login is attempted.
        QTest::keyClick(l.textLoginName(), Qt::Key_Return); // the focus moves: the lookup runs
        QTRY_COMPARE(QApplication::focusWidget(), l.textPassword());
        QCOMPARE(l.gsLegajoConectado, legajo);
    });
    QVERIFY(e.mensajes.isEmpty());
}

void TstLogin::usuarioRechazado_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("filas");
    // The account exists and its password is right, so the refusal comes from the listing. Neither
    // 0 nor 2 rows will do; the accounts that log in in caracteresRaros have exactly one.
    QTest::newRow("not listed") << "RECHAZADO" << 0;
    QTest::newRow("listed twice") << "DOBLE" << 2;
}

// A refused user stays in the window, and other credentials then log in without a restart.
void TstLogin::usuarioRechazado()
{
    QFETCH(QString, usuario);
    QFETCH(int, filas);
    Cuenta cuenta(usuario, QStringLiteral("CLAVE"), filas);
    QVERIFY(cuenta.ok());
    Entorno e;
    e.MostrarLogin([&](frmLogin &l) {
        Entorno::Ingresar(l, usuario, QStringLiteral("CLAVE"));
        // The message is the one for a user who is not valid, not the one for wrong credentials,
        // which shows that the password was accepted.
        QCOMPARE(e.mensajes, QList<Visto>{kNoValido});
        QVERIFY(l.isVisible());
        QVERIFY(!Glob_PpalGeneral.gbConectado);
        QTRY_VERIFY(l.textPassword()->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), l.textPassword());
        e.mensajes.clear();
        // Ingresar clears both boxes first, so the refused name does not mix with the new one.
        Entorno::Ingresar(l, QStringLiteral("DEMO"), QStringLiteral("DEMO"));
        QVERIFY(!l.isVisible());
    });
    QVERIFY(e.mensajes.isEmpty());
    QVERIFY(Glob_PpalGeneral.gbConectado);
    // The refused name must have been replaced in the global state by the one that opened the
    // session.
    QCOMPARE(Glob_PpalGeneral.gsUsuario, QStringLiteral("DEMO"));
    QCOMPARE(Glob_PpalGeneral.gsMunicipalidad, QStringLiteral("Municipalidad de San Telmo del Valle"));
    QCOMPARE(e.terminaciones, 0);
}

void TstLogin::caracteresRaros_data()
{
    QTest::addColumn<int>("tipo");           // glTipoConexion asked for
    QTest::addColumn<QString>("cuenta");     // account created (empty: none)
    QTest::addColumn<QString>("claveCuenta"); // its typed password
    QTest::addColumn<bool>("listado");       // in USUARIOS
    QTest::addColumn<QString>("usuario");    // what is typed
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("resultado"); // "login", "clave" (wrong credentials), "rechazo"

    const struct {
        const char *nombre, *usuario, *clave;
    } buenos[] = {
        {"quotes", "O'BRIEN \"EL\"", "CLA'VE\""},
        {"semicolons and equals", "PUNTO;COMA=1", "A;B=C;"},
        {"braces", "{LLAVE}}", "}{"},
        {"percent signs", "POR%CIENTO", "%41%2"},
        {"blanks", "JOSE MARIA", " CON BLANCOS "},
        {"accents and enye", "ÑANDÚ JOSÉ", "ÑÁÉÍÓÚÜ"},
    };
    // Each form gets nine rows, the six of the table and three more, eighteen in all. The form is
    // part of the row's name, so that rows with the same data stay distinguishable.
    for (int tipo : {0, 1}) {
        const char *forma = tipo ? "OLE" : "ODBC";
        for (const auto &b : buenos)
            QTest::addRow("%s, %s", forma, b.nombre)
                << tipo << b.usuario << b.clave << true << b.usuario << b.clave << "login";
        // An attribute smuggled in a value stays part of that value.
        QTest::addRow("%s, user name carrying another UID", forma)
            << tipo << QString() << QString() << false << "NADIE;UID=DEMO;USER ID=DEMO" << "DEMO" << "clave";
        QTest::addRow("%s, password carrying another PWD", forma)
            << tipo << QString() << QString() << false << "DEMO" << "X;PWD=VDEMOOMED;PASSWORD=VDEMOOMED"
            << "clave";
        // The user check binds the name: a name that reads as SQL is one account, not listed.
        QTest::addRow("%s, name that reads as SQL", forma)
            << tipo << "X' OR 'A'='A" << "CLAVE" << false << "X' OR 'A'='A" << "CLAVE" << "rechazo";
    }
}

// Whatever the characters typed, the outcome is a login or a clear refusal: never an error about
// the connection string, never SQL made from them.
void TstLogin::caracteresRaros()
{
    QFETCH(int, tipo);
    QFETCH(QString, cuenta);
    QFETCH(QString, claveCuenta);
    QFETCH(bool, listado);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, resultado);
    std::unique_ptr<Cuenta> alta;
    if (!cuenta.isEmpty()) {
        // One row in USUARIOS or none; one is what a login needs.
        alta = std::make_unique<Cuenta>(cuenta, claveCuenta, listado ? 1 : 0);
        QVERIFY(alta->ok());
    }
    Entorno e;
    // Type 0 needs nothing, as the argument list that Entorno sets has no element at index 3.
    if (tipo == 1)
        Glob_PpalGeneral.gvArgumentos = QStringList{QString(), QString(), QString(), QStringLiteral("OLE")};
    e.MostrarLogin([&](frmLogin &l) {
        // Checked before typing, or a row could pass while using the other connection form.
        QCOMPARE(Glob_PpalGeneral.glTipoConexion, tipo);
        Entorno::Ingresar(l, usuario, clave);
        // The texts typed are already in upper case, so the box has to hold them unchanged; the
        // same goes for the password, whose outer blanks must not be trimmed.
        QCOMPARE(l.textLoginName()->text(), usuario);
        QCOMPARE(Glob_PpalGeneral.gsPassword, clave);
        if (resultado == QLatin1String("login")) {
            QVERIFY(!l.isVisible());
            QVERIFY(e.mensajes.isEmpty());
            QVERIFY(Glob_PpalGeneral.gbConectado);
            QCOMPARE(Glob_PpalGeneral.gsUsuario, usuario);
        } else {
            QVERIFY(l.isVisible());
            QVERIFY(!Glob_PpalGeneral.gbConectado);
            // Exactly one message is accepted, and it has to be the one for the expected refusal;
            // an error about the connection string or from SQL would differ from both.
            QCOMPARE(e.mensajes, QList<Visto>{resultado == QLatin1String("clave") ? kClaveIncorrecta : kNoValido});
        }
    });
    QCOMPARE(e.terminaciones, 0);
}

void TstLogin::cierre_data()
{
    QTest::addColumn<bool>("cerrarInicio");
    QTest::addColumn<bool>("conEsc"); // Esc in the user box instead of the close box
    QTest::addColumn<int>("terminaciones");
    QTest::newRow("close box, shown at start-up") << true << false << 1;
    QTest::newRow("Esc in the user box, shown at start-up") << true << true << 1;
    QTest::newRow("close box, shown for new credentials") << false << false << 0;
    QTest::newRow("Esc in the user box, shown for new credentials") << false << true << 0;
}

// Closing before any login: the program ends at start-up; for new credentials the window only
// hides, the verifier connection closed, and its caller goes on.
void TstLogin::cierre()
{
    QFETCH(bool, cerrarInicio);
    QFETCH(bool, conEsc);
    QFETCH(int, terminaciones);
    Entorno e;
    // Entorno sets this flag to true, so the case's own value has to be assigned afterwards.
    frmLogin::Instancia().cerrar_inicio = cerrarInicio;
    e.MostrarLogin([&](frmLogin &l) {
        // Makes sure that the verifier connection was open, so that finding it gone later proves
        // that closing the window released it.
        QVERIFY(Glob_PpalGeneral.gcnVerificador);
        if (conEsc)
            QTest::keyClick(l.textLoginName(), Qt::Key_Escape);
        else
            l.close();
        // Compared here, straight after the close, and once more when MostrarLogin has returned:
        // the end must be requested at once and not a second time as the modal display finishes.
        QCOMPARE(e.terminaciones, terminaciones);
        QVERIFY(!l.isVisible());
        if (!cerrarInicio)
            QVERIFY(!Glob_PpalGeneral.gcnVerificador);
    });
    QCOMPARE(e.terminaciones, terminaciones);
    QVERIFY(e.mensajes.isEmpty());
}

void TstLogin::escEnPasswordTermina_data()
{
    // Both rows expect the program to end, unlike Esc in the user box, which ends it only when the
    // window is shown at start-up.
    QTest::addColumn<bool>("cerrarInicio");
    QTest::newRow("shown at start-up") << true;
    QTest::newRow("shown for new credentials") << false;
}

void TstLogin::escEnPasswordTermina()
{
    QFETCH(bool, cerrarInicio);
    Entorno e;
    frmLogin::Instancia().cerrar_inicio = cerrarInicio;
    e.MostrarLogin([&](frmLogin &l) {
        Entorno::Teclear(l.textLoginName(), QStringLiteral("demo"));
        Entorno::Teclear(l.textPassword(), QStringLiteral("demo"));
        // Both boxes are filled with good credentials but Enter is not pressed, so an open session
        // afterwards could only come from Esc being taken as acceptance.
        QTest::keyClick(l.textPassword(), Qt::Key_Escape);
        QVERIFY(!l.isVisible());
    });
    QCOMPARE(e.terminaciones, 1);
    QVERIFY(!Glob_PpalGeneral.gbConectado); // no attempt was made
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"

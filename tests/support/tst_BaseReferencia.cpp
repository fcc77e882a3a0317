// The reference database answers the launcher's statements as the launcher writes them, with
// the rights each account needs and no more, and its catalogue holds every message code.

#include "support/ServidorPrueba.h"

#include <QTest>

using namespace prueba;

namespace {

// Serves both as account name and as typed password. ClaveBase() turns the latter into what the
// database expects: with the prefix "V", DEMO becomes V + DEMO + OMED, "VDEMOOMED".
const QString kDemo = QStringLiteral("DEMO");

} // namespace

// Qt Test runs the slots in declaration order and feeds each one from its _data partner where
// there is one. What they share is the server itself. guardaRestauraLaFila() deletes the
// MUNICIPALIDAD row for a moment, and sentenciasDelUsuario() reads that same row, so two runs
// against one server at the same time can disturb each other.
class tst_BaseReferencia : public QObject {
    Q_OBJECT

private slots:
    void catalogo_data();
    void catalogo();
    void sentenciasDelUsuario_data();
    void sentenciasDelUsuario();
    void derechosDelVerificador_data();
    void derechosDelVerificador();
    void cuentaConCaracteresRaros();
    void guardaRestauraLaFila();
};

// Each code becomes a row tagged with its own number, so a failure names the code. A new code that
// takes a parameter also needs its place in the "@" check of catalogo(), which otherwise demands a
// text without any.
void tst_BaseReferencia::catalogo_data()
{
    QTest::addColumn<int>("codigo");
    QList<int> codigos = {1, 2, 3, 4, 5, 6, 37, 47, 48, 58, 59, 83, 125, 130, 131, 132, 133, 169,
                          186, 212, 213, 239, 313, 327, 328, 368, 369, 370, 377, 403};
    for (int c : codigos)
        QTest::addRow("%d", c) << c;
}

// Every code is there with a usable row; only the two codes that receive a parameter hold a
// "@" (a "@" shown without parameters refuses the message).
void tst_BaseReferencia::catalogo()
{
    QFETCH(int, codigo);
    // The fifth column counts the "@" signs as the length lost when they are removed: "Falta @"
    // has 7 characters, 6 without the sign, so the result is 1.
    const ResultadoSql r = EjecutarSqlAdmin(
        QStringLiteral("SELECT boton, tipo_ventana, boton_default, length(titulo) > 0,"
                       " length(mensaje) - length(replace(mensaje, '@', '')), help IS NULL"
                       " FROM owner_velto.errores_vb WHERE codigo_error = :'c';"),
        {{QStringLiteral("c"), QString::number(codigo)}});
    QVERIFY2(r.ok, qPrintable(r.error));
    const QStringList filas = r.Filas();
    // Fails for a missing code and for a duplicated one alike. QCOMPARE leaves the function on
    // failure, so first() is reached only when there is a row.
    QCOMPARE(filas.size(), 1);
    const QStringList f = filas.first().split(QLatin1Char('|'));
    QCOMPARE(f.size(), 6);
    const int boton = f[0].toInt();
    const int tipo = f[1].toInt();
    QVERIFY2(boton >= 0 && boton <= 4, qPrintable(f[0]));
    QVERIFY2(QList<int>({16, 32, 48, 64}).contains(tipo), qPrintable(f[1]));
    // Compared as text, so an empty field fails here instead of being read as the number 0.
    QVERIFY2(QStringList({QStringLiteral("0"), QStringLiteral("256"), QStringLiteral("512")}).contains(f[2]),
             qPrintable(f[2]));
    // An empty titulo gives "f" and a NULL one gives no truth value at all, so both fail against
    // "t".
    QCOMPARE(f[3], QStringLiteral("t"));
    // An exact count: a second "@" in 169 or 377 fails as much as a missing one.
    QCOMPARE(f[4].toInt(), codigo == 169 || codigo == 377 ? 1 : 0);
    QCOMPARE(f[5], QStringLiteral("t"));
    if (codigo == 58) {
        QCOMPARE(boton, 4); // Yes/No
        QCOMPARE(tipo, 32); // question
    }
}

// With permitida false the statement has to fail. An empty esperado means the output is not
// compared, only that the statement ran.
void tst_BaseReferencia::sentenciasDelUsuario_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("permitida");
    QTest::addColumn<QString>("esperado"); // output, when permitted and known

    // The SQL goes through fromUtf8 because some statements carry accented names, such as 'Crédito
    // Público', which must reach the server intact.
    auto fila = [](const char *nombre, const char *sql, bool permitida, const QString &esperado) {
        QTest::newRow(nombre) << QString::fromUtf8(sql) << permitida << esperado;
    };
    // A count of 1 proves three things: dual has one row, sysdate has no fraction of a second, and
    // it follows the session's local time. At 10:00:05.7 it must read 10:00:05, which lies inside
    // the window; a clock in another time zone would fall outside.
    fila("dual", "SELECT count(*) FROM dual WHERE sysdate = date_trunc('second', sysdate)"
         " AND sysdate BETWEEN localtimestamp - interval '1 minute' AND localtimestamp + interval '1 second';",
         true, QStringLiteral("1"));
    // No schema is given, so this passes only if the login's search path leads to the table.
    fila("config sin owner",
         "SELECT contenido FROM config WHERE sistema='CAS' AND nombre_parametro='MUNICIPALIDAD';", true,
         QStringLiteral("Municipalidad de San Telmo del Valle"));
    // PostgreSQL folds unquoted names to lower case, so this spelling reaches the same table as
    // the row above. Literals are not folded, hence the upper() around the columns.
    fila("config con owner", "SELECT CONTENIDO FROM OWNER_VELTO.CONFIG WHERE upper(Nombre_parametro)='OWNER_DB' AND upper(Sistema)='CAS';",
         true, QStringLiteral("OWNER_VELTO"));
    fila("owner del usuario", "SELECT OWNER_VELTO.OwnerDeUsuario('DEMO', 'OWNER_VELTO') FROM dual;", true,
         QStringLiteral("OWNER_VELTO"));
    fila("sistema permitido", "SELECT OWNER_VELTO.UsuarioTieneTareasValidas('DEMO', 'Presupuesto') FROM dual;", true,
         QStringLiteral("S"));
    // The function must answer N rather than fail. The next two rows fix that names match exactly:
    // neither another case nor a dropped accent finds the system.
    fila("sistema asignado y negado",
         "SELECT OWNER_VELTO.UsuarioTieneTareasValidas('DEMO', 'Crédito Público') FROM dual;", true,
         QStringLiteral("N"));
    fila("nombre en otra caja", "SELECT OWNER_VELTO.UsuarioTieneTareasValidas('DEMO', 'presupuesto') FROM dual;",
         true, QStringLiteral("N"));
    fila("nombre sin acento", "SELECT OWNER_VELTO.UsuarioTieneTareasValidas('DEMO', 'Tesoreria') FROM dual;", true,
         QStringLiteral("N"));
    fila("sistemas asignados", "SELECT count(DISTINCT sistema) FROM OWNER_VELTO.USUARIO_MENU WHERE usuario='DEMO';",
         true, QStringLiteral("7"));
    fila("usuarios", "SELECT COUNT(1) FROM owner_velto.USUARIOS WHERE usuario='DEMO';", true, QStringLiteral("1"));
    fila("mensaje de salida",
         "SELECT mensaje,boton,tipo_ventana,boton_default FROM OWNER_VELTO.errores_vb  WHERE codigo_error=58;", true,
         QString());
    // Proves the right to insert and leaves no row behind, because the transaction is rolled back.
    fila("alta de parametro",
         "BEGIN; INSERT INTO OWNER_VELTO.CONFIG (sistema, nombre_parametro, descripcion, contenido, modificable)"
         " VALUES ('CAS', 'URL_PRUEBA', 'd', 'c', 'N'); ROLLBACK;",
         true, QString());
    // The previous row shows that DEMO may insert, so the refusal here comes from the description
    // of 101 characters and not from missing rights.
    fila("descripcion demasiado larga",
         "BEGIN; INSERT INTO OWNER_VELTO.CONFIG (sistema, nombre_parametro, descripcion, contenido, modificable)"
         " VALUES ('CAS', 'URL_PRUEBA', repeat('x', 101), 'c', 'N'); ROLLBACK;",
         false, QString());
    fila("tareas", "SELECT count(*) FROM owner_velto.usuario_tareas;", false, QString());
    // WHERE false matches no row, yet PostgreSQL checks the UPDATE privilege first, so the
    // statement is still refused without risk to the data.
    fila("modificar parametro", "BEGIN; UPDATE OWNER_VELTO.CONFIG SET contenido = 'x' WHERE false; ROLLBACK;", false,
         QString());
}

// What the launcher sends once DEMO has logged in.
void tst_BaseReferencia::sentenciasDelUsuario()
{
    QFETCH(QString, sql);
    QFETCH(bool, permitida);
    QFETCH(QString, esperado);
    const ResultadoSql r = EjecutarSqlComo(kDemo, ClaveBase(kDemo), sql);
    // Any error counts as a refusal, so a row marked false has to be valid SQL in every other
    // respect, or it would pass for the wrong reason.
    QVERIFY2(r.ok == permitida, qPrintable(r.error));
    if (permitida && !esperado.isEmpty())
        QCOMPARE(r.salida.trimmed(), esperado);
}

// The verifier may read all_users, CONFIG and PER_USUARIO. The refused rows include objects that
// DEMO can use, such as dual and OwnerDeUsuario, so a grant made to everybody would show up here.
void tst_BaseReferencia::derechosDelVerificador_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("permitida");
    QTest::newRow("all_users") << QStringLiteral("SELECT count(*) FROM all_users WHERE username = 'DEMO';") << true;
    QTest::newRow("config") << QStringLiteral(
        "SELECT CONTENIDO FROM OWNER_VELTO.CONFIG WHERE SISTEMA='CAS' AND NOMBRE_PARAMETRO='VELTO_HOME';")
                            << true;
    QTest::newRow("per_usuario")
        << QStringLiteral("SELECT legajo FROM OWNER_VELTO.PER_USUARIO WHERE upper(usuario) = 'DEMO';") << true;
    QTest::newRow("usuarios") << QStringLiteral("SELECT count(*) FROM owner_velto.usuarios;") << false;
    QTest::newRow("errores_vb") << QStringLiteral("SELECT count(*) FROM owner_velto.errores_vb;") << false;
    QTest::newRow("usuario_menu") << QStringLiteral("SELECT count(*) FROM owner_velto.usuario_menu;") << false;
    QTest::newRow("dual") << QStringLiteral("SELECT sysdate FROM dual;") << false;
    QTest::newRow("funcion") << QStringLiteral("SELECT owner_velto.ownerdeusuario('DEMO', 'OWNER_VELTO');") << false;
    // Reading CONFIG must not bring the right to add to it. The refused insert stores nothing, so
    // no transaction wraps it.
    QTest::newRow("alta en config") << QStringLiteral(
        "INSERT INTO owner_velto.config (sistema, nombre_parametro) VALUES ('CAS', 'X');")
                                    << false;
}

void tst_BaseReferencia::derechosDelVerificador()
{
    QFETCH(QString, sql);
    QFETCH(bool, permitida);
    // Checked first because a login that fails for want of a password would make the refused rows
    // pass without testing any right.
    QVERIFY(!ClaveVerificador().isEmpty());
    const ResultadoSql r = EjecutarSqlComo(UsuarioVerificador(), ClaveVerificador(), sql);
    QVERIFY2(r.ok == permitida, qPrintable(r.error));
}

// Names and passwords with every character that could break quoting, and accented letters
// whose reversal and upper case must work on characters, not bytes.
void tst_BaseReferencia::cuentaConCaracteresRaros()
{
    const QString usuario = QStringLiteral("PEÑA 'O\"; DROP {=%} ");
    const QString primera = QStringLiteral("AÑO' ;={}%\"");
    const QString segunda = QStringLiteral("ÚLTIMA");
    // Clears what an interrupted run may have left, since a failed check below returns before the
    // account is dropped. The result is ignored: the first real check is the creation.
    BorrarUsuario(usuario);

    QVERIFY(CrearUsuario(usuario, primera));
    ResultadoSql r = EjecutarSqlComo(usuario, ClaveBase(primera), QStringLiteral("SELECT current_user;"));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Only the line end is cut. trimmed() would also take the space that ends the name, and the
    // comparison would fail.
    QCOMPARE(r.salida.chopped(1), usuario);

    // The server has to raise the ñ to Ñ to find the account, which works only if it treats the
    // name as characters.
    r = EjecutarSqlAdmin(QStringLiteral("SELECT count(*) FROM all_users WHERE username = upper(:'u');"),
                         {{QStringLiteral("u"), QStringLiteral("peña 'o\"; drop {=%} ")}});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.salida.trimmed(), QStringLiteral("1"));

    // A second run gives the account a new password; the old one stops working.
    QVERIFY(CrearUsuario(usuario, segunda));
    // Guards against a second run that reports success but leaves the first password in force.
    QVERIFY(!EjecutarSqlComo(usuario, ClaveBase(primera), QStringLiteral("SELECT 1;")).ok);
    r = EjecutarSqlComo(usuario, ClaveBase(segunda), QStringLiteral("SELECT count(*) FROM config;"));
    QVERIFY2(r.ok, qPrintable(r.error));

    QVERIFY(BorrarUsuario(usuario));
    // Looks in pg_roles itself, with the exact name, so the deletion is confirmed by something
    // other than BorrarUsuario()'s own result.
    r = EjecutarSqlAdmin(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :'u';"),
                         {{QStringLiteral("u"), usuario}});
    QCOMPARE(r.salida.trimmed(), QStringLiteral("0"));
}

// Covers both restoring paths at once: g1 guards a row that exists and is then deleted, g2 one
// that does not exist and is then created.
void tst_BaseReferencia::guardaRestauraLaFila()
{
    const QString cas = QStringLiteral("CAS");
    const QString municipalidad = QStringLiteral("MUNICIPALIDAD");
    const QString nuevo = QStringLiteral("PRUEBA_GUARDA");
    const std::optional<QString> antes = LeerParametro(cas, municipalidad);
    // Without an existing row the restoring half would prove nothing, as absent would equal absent
    // at the end.
    QVERIFY(antes.has_value());
    {
        GuardaParametro g1(cas, municipalidad);
        GuardaParametro g2(cas, nuevo);
        // Both must have read their state before anything changes. From here on the destructors
        // put the rows back even when a check fails and returns early.
        QVERIFY(g1.ok() && g2.ok());
        QVERIFY(BorrarParametro(cas, municipalidad));
        // Quotes, a line break and a semicolon must survive both the write and the read below.
        QVERIFY(FijarParametro(cas, nuevo, QStringLiteral("it's \"odd\"\n;")));
        QCOMPARE(LeerParametro(cas, nuevo), std::optional<QString>(QStringLiteral("it's \"odd\"\n;")));
        QCOMPARE(LeerParametro(cas, municipalidad), std::nullopt);
    }
    QCOMPARE(LeerParametro(cas, municipalidad), antes);
    QCOMPARE(LeerParametro(cas, nuevo), std::nullopt);
    // Every column comes back, not only contenido.
    const ResultadoSql r = EjecutarSqlAdmin(
        QStringLiteral("SELECT descripcion, modificable FROM owner_velto.config"
                       " WHERE sistema = 'CAS' AND nombre_parametro = 'MUNICIPALIDAD';"));
    // The columns arrive joined by "|". This also pins the installed values, so changing that
    // row's description in the reference data means changing it here.
    QCOMPARE(r.salida.trimmed(), QStringLiteral("Nombre de la Municipalidad|S"));
}

QTEST_GUILESS_MAIN(tst_BaseReferencia)
#include "tst_BaseReferencia.moc"

// The text-building operations of database access: derived passwords, connection strings,
// owner-qualified names, sort clauses, literals and query templates. No server needed.

#include "MensajesVistos.h"
#include "db/CadenaConexion.h"
#include "db/Conexion.h"
#include "db/Consultas.h"
#include "db/CuentaVerificador.h"
#include "db/ParametrosConfig.h"
#include "db/Plantillas.h"
#include "platform/ado/Provider.h"
#include "session/Glob_PpalGeneral.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Atributos = QList<QPair<QString, QString>>;

// Chooses the quoting rules that Leer applies. Checking one OLE DB string takes both: the string
// itself is read as OleDb, and the text of its Extended Properties value is then read again as
// Odbc.
enum class Sintaxis { Odbc, OleDb };

// A connection string read independently of the code under test: key=value pairs separated by
// ';'. An enclosed value runs to the closing character that is not doubled (ODBC: between
// braces; OLE DB: between double or single quotes, and keys lose the blanks around them); any
// other value runs to the next ';'.
Atributos Leer(const QString &cadena, Sintaxis sintaxis, bool *ok)
{
    // Pairs are kept as a list in reading order, not as a map, so a key that appears twice stays
    // visible. If a value spilled out and became a second UID, the comparison would see an extra
    // pair.
    Atributos atributos;
    *ok = true;
    qsizetype i = 0;
    while (i < cadena.size()) {
        // An empty piece between separators yields no pair. The ODBC form needs this, since it has
        // ";;" after its provider, and so does a string that ends in ";".
        if (cadena.at(i) == QLatin1Char(';')) {
            ++i;
            continue;
        }
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        // Text without "=" cannot be a pair. The pairs read so far are still returned, so a caller
        // has to look at ok before it trusts the list.
        if (igual < 0) {
            *ok = false;
            return atributos;
        }
        QString clave = cadena.mid(i, igual - i);
        if (sintaxis == Sintaxis::OleDb)
            clave = clave.trimmed();
        i = igual + 1;
        QString valor;
        // When "=" is the last character there is nothing to look at, and the null character
        // stands in for it. The value is then read as not enclosed and comes out empty.
        const QChar primero = i < cadena.size() ? cadena.at(i) : QChar();
        QChar cierre; // null: the value is not enclosed
        if (sintaxis == Sintaxis::Odbc && primero == QLatin1Char('{'))
            cierre = QLatin1Char('}');
        else if (sintaxis == Sintaxis::OleDb && (primero == QLatin1Char('"') || primero == QLatin1Char('\'')))
            cierre = primero;
        if (!cierre.isNull()) {
            ++i;
            bool cerrado = false;
            while (i < cadena.size()) {
                if (cadena.at(i) == cierre) {
                    // A doubled closing character stands for one such character inside the value.
                    // For example {a}}b} reads as a}b: the first two braces add one to the text,
                    // and the last one, followed by the end, closes the value.
                    if (i + 1 < cadena.size() && cadena.at(i + 1) == cierre) {
                        valor += cierre;
                        i += 2;
                        continue;
                    }
                    cerrado = true;
                    ++i;
                    break;
                }
                valor += cadena.at(i++);
            }
            // After the closing character only ";" or the end of the text may follow. A value a}b
            // enclosed without doubling, {a}b}, closes after the a and fails here because a b
            // comes next.
            if (!cerrado || (i < cadena.size() && cadena.at(i) != QLatin1Char(';'))) {
                *ok = false;
                return atributos;
            }
        } else {
            const qsizetype fin = cadena.indexOf(QLatin1Char(';'), i);
            // A length of -1 makes mid take the rest of the text, which is the case of a last pair
            // without a final separator. The index stays on the ";" when there is one, and the
            // next turn of the loop skips it.
            valor = cadena.mid(i, fin < 0 ? -1 : fin - i);
            i = fin < 0 ? cadena.size() : fin;
        }
        atributos.append({clave, valor});
    }
    return atributos;
}

} // namespace

// Each test takes its rows from the slot of the same name ending in _data, where there is one.
// Tests start from an empty global state and no settings file; those that need settings write them
// through EscribirAjustes, and those that need an owner set gsOwner themselves.
class TestTextos : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each row, not only before each test function. The global structure
    // and the environment variable belong to the whole process, so without it an owner or a
    // settings file from one row would still be in force in the next.
    void init()
    {
        Glob_PpalGeneral.Reiniciar();
        // Nothing in this class creates sin_archivo.ini, so a test that writes no settings sees
        // the built-in defaults.
        qputenv("VELTO_CONFIG", dir.filePath("sin_archivo.ini").toUtf8());
    }

    void claveBase_data();
    void claveBase();
    void letraPrefijoDelAjuste_data();
    void letraPrefijoDelAjuste();
    void cuentaVerificador();

    void formasDeConexionSinComillas();
    void valoresEntreComillas_data();
    void valoresEntreComillas();
    void idaYVueltaPorElLector_data();
    void idaYVueltaPorElLector();

    void nombreConOwner();
    void ordenDeConsulta_data();
    void ordenDeConsulta();

    void literalSQL_data();
    void literalSQL();

    void expandirPlantilla_data();
    void expandirPlantilla();
    void ownerConLlaves_data();
    void ownerConLlaves();

private:
    // Replaces the settings file and points VELTO_CONFIG at it until the next init. Rows reuse the
    // same path with new content, so they also require that settings are not remembered by path
    // from an earlier row.
    void EscribirAjustes(const QByteArray &contenido)
    {
        const QString ruta = dir.filePath("velto.ini");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        // Closing writes out the buffered text, which has to be on disk before the code under test
        // opens the file by its path.
        f.close();
        qputenv("VELTO_CONFIG", ruta.toUtf8());
    }

    // Holds the settings file, and is deleted with its content when the test object is destroyed.
    QTemporaryDir dir;
};

void TestTextos::claveBase_data()
{
    QTest::addColumn<QString>("tipeada");
    QTest::addColumn<QString>("esperada");
    // The result is the prefix letter, the text as typed and the text reversed: V, then abc1, then
    // 1cba.
    QTest::newRow("simple") << "abc1" << "Vabc11cba";
    QTest::newRow("vacia: la letra sola") << "" << "V";
    QTest::newRow("un caracter") << "x" << "Vxx";
    QTest::newRow("acentos") << "Ñandú" << "VÑandúúdnaÑ";
    QTest::newRow("blancos y signos") << " a;b " << "V a;b  b;a ";
    // The emoji takes two UTF-16 units. Reversing unit by unit would swap them and leave invalid
    // text; the expected tail b, emoji, a keeps the pair in its order.
    QTest::newRow("fuera del plano basico") << "a\U0001F600b" << "Va\U0001F600bb\U0001F600a";
}

void TestTextos::claveBase()
{
    QFETCH(QString, tipeada);
    QFETCH(QString, esperada);
    QCOMPARE(ClaveBase(tipeada), esperada);
    // Reversing twice gives the text back, pairs of UTF-16 units included.
    QCOMPARE(InvertirCadena(InvertirCadena(tipeada)), tipeada);
}

void TestTextos::letraPrefijoDelAjuste_data()
{
    QTest::addColumn<QByteArray>("ajustes");
    QTest::addColumn<QString>("letra");
    // The setting counts only when it is exactly one letter, which is then raised to upper case. A
    // missing key, an empty value, two letters or a digit all fall back to V.
    QTest::newRow("otra letra") << QByteArray("[database]\npassword_prefix = K\n") << "K";
    QTest::newRow("minuscula") << QByteArray("[database]\npassword_prefix = q\n") << "Q";
    QTest::newRow("sin clave") << QByteArray("[database]\nverifier_user = x\n") << "V";
    QTest::newRow("vacia") << QByteArray("[database]\npassword_prefix =\n") << "V";
    QTest::newRow("dos letras") << QByteArray("[database]\npassword_prefix = AB\n") << "V";
    QTest::newRow("no es letra") << QByteArray("[database]\npassword_prefix = 7\n") << "V";
}

void TestTextos::letraPrefijoDelAjuste()
{
    QFETCH(QByteArray, ajustes);
    QFETCH(QString, letra);
    EscribirAjustes(ajustes);
    QCOMPARE(LetraPrefijo(), letra);
    // The derived password has to use the same letter that LetraPrefijo reports: with the setting
    // q the letter is Q, and "ab" gives Qabba.
    QCOMPARE(ClaveBase("ab"), letra + "abba");
}

void TestTextos::cuentaVerificador()
{
    // With no settings file the user name has a default and the password is empty. The same calls
    // after EscribirAjustes must give the new values, so neither function may keep its first
    // answer.
    QCOMPARE(UsuarioVerificador(), QString("usuario_verificador"));
    QCOMPARE(ClaveVerificador(), QString());
    EscribirAjustes("[database]\nverifier_user = consulta\nverifier_password = qwertyui\n");
    QCOMPARE(UsuarioVerificador(), QString("consulta"));
    QCOMPARE(ClaveVerificador(), QString("qwertyui"));
}

void TestTextos::formasDeConexionSinComillas()
{
    // Type 0 leaves the last argument out of its result, while type 1 writes it as the Data
    // Source. These values need no enclosing, so the exact text is compared, the double separator
    // and the bare values included.
    QCOMPARE(CadenaConexion(0, "JPEREZ", "Vclaveevalc", "2:"),
             QString("Provider=MSDASQL;;DSN=Oracle;UID=JPEREZ;PWD=Vclaveevalc"));
    QCOMPARE(CadenaConexion(1, "JPEREZ", "Vclaveevalc", "2:"),
             QString("Provider=MSDAORA.1;User ID=JPEREZ;Password=Vclaveevalc;Data Source=2:;"
                     "Extended Properties=UID=JPEREZ;Persist Security Info=False"));
}

void TestTextos::valoresEntreComillas_data()
{
    QTest::addColumn<QString>("valor");
    // The values hold separators, the closing characters of both syntaxes, blanks at the ends and
    // text that looks like further attributes. Written bare, x;UID=velto_admin would end at the
    // ";" and start a second UID.
    for (const char *v : {"a;b", "a=b", "{a}", "a}b", "}", "{", "it's", "di \"hola\"", "a'\"b", "50%", " delante",
                          "detras ", "x;UID=velto_admin", "x};PWD={y", "a\";Data Source=\"z", "UID=a;PWD=b", ""})
        QTest::newRow(v) << QString::fromUtf8(v);
}

// Whatever a value holds, each form parses back into exactly its own attributes, with the
// value where it belongs.
void TestTextos::valoresEntreComillas()
{
    QFETCH(QString, valor);

    bool ok = false;
    const Atributos odbc = Leer(CadenaConexion(0, valor, valor, "2:"), Sintaxis::Odbc, &ok);
    QVERIFY2(ok, qPrintable(CadenaConexion(0, valor, valor, "2:")));
    // The comparison covers order and number of pairs as well as content, so a value that leaked
    // into another attribute fails it. The "2:" passed as data source must not appear.
    const Atributos esperadoOdbc{{"Provider", "MSDASQL"}, {"DSN", "Oracle"}, {"UID", valor}, {"PWD", valor}};
    QCOMPARE(odbc, esperadoOdbc);

    const QString ole = CadenaConexion(1, valor, valor, valor);
    const Atributos oledb = Leer(ole, Sintaxis::OleDb, &ok);
    QVERIFY2(ok, qPrintable(ole));
    // Checked before the positions 4 and 5 are read below: QCOMPARE leaves the function on
    // failure, so those reads stay within the list.
    QCOMPARE(oledb.size(), 6);
    const Atributos primeros{
        {"Provider", "MSDAORA.1"}, {"User ID", valor}, {"Password", valor}, {"Data Source", valor}};
    QCOMPARE(oledb.mid(0, 4), primeros);
    QCOMPARE(oledb.at(4).first, QString("Extended Properties"));
    QCOMPARE(oledb.at(5), (QPair<QString, QString>("Persist Security Info", "False")));
    // The user name is enclosed twice here. For a;b the inner text has to be UID={a;b}, and since
    // that contains a ";" the whole of it must in turn stand between quotes in the outer string.
    const Atributos extendidas = Leer(oledb.at(4).second, Sintaxis::Odbc, &ok);
    QVERIFY2(ok, qPrintable(oledb.at(4).second));
    QCOMPARE(extendidas, (Atributos{{"UID", valor}}));
}

void TestTextos::idaYVueltaPorElLector_data()
{
    QTest::addColumn<QString>("valor");
    // Every character that reading a value back could take for white space, at either end,
    // alone, and mixed with quotes, braces and separators.
    const QList<char16_t> blancos{u' ',    u'\t',   u'\n',   u'\r',   u'\v',   u'\f',   0x0085, 0x00A0,
                                  0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                  0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                  0x3000, 0xFEFF};
    // Five rows for each of the 26 characters, 130 in all. The row names carry the hexadecimal
    // code because the characters themselves would not show in the test output.
    for (const char16_t b : blancos) {
        const QString c(QChar{b});
        const QString n = QString::number(b, 16);
        QTest::addRow("U+%s delante", qPrintable(n)) << c + "clave";
        QTest::addRow("U+%s detras", qPrintable(n)) << "clave" + c;
        QTest::addRow("U+%s solo", qPrintable(n)) << c;
        QTest::addRow("U+%s con comillas", qPrintable(n)) << c + "a\"b'c" + c;
        // The closing brace, the separator and a text like an attribute stand between two blanks,
        // so trimming and wrong enclosing would both show in this row.
        QTest::addRow("U+%s con llaves", qPrintable(n)) << c + "{a};PWD=x}" + c;
    }
    QTest::newRow("mezcla de blancos") << QString::fromUtf16(u"\u00A0 \t\u3000x\u2009\n ");
    // The prefix letter comes first in a derived password, but the reversed half ends with the
    // first character typed. A leading no-break space therefore becomes the last character of the
    // value, where a trim would remove it.
    QTest::newRow("clave derivada con no-break space") << ClaveBase(QString::fromUtf16(u"\u00A0secreta"));
}

// Both forms, built and then read back by the client layer as it reaches the server: every value
// arrives as itself.
void TestTextos::idaYVueltaPorElLector()
{
    QFETCH(QString, valor);
    for (const int tipo : {0, 1}) {
        const QString cadena = CadenaConexion(tipo, valor, valor, "2:");
        const auto leida = ado::detail::ResolveConnectionString(cadena);
        // The result is a variant, and get_if gives null when it holds another alternative. Both
        // connection types must resolve to an OdbcTarget, the OLE DB form too.
        const auto *destino = std::get_if<ado::detail::OdbcTarget>(&leida);
        QVERIFY2(destino != nullptr, qPrintable(cadena));
        QVERIFY2(destino->dataSourceOnly, qPrintable(cadena));
        QCOMPARE(destino->user, valor);
        QCOMPARE(destino->password, valor);
    }
}

void TestTextos::nombreConOwner()
{
    // The global owner is used when no second argument is given, and an explicit one wins over it.
    // Nothing is checked: an empty name leaves a final dot and an empty owner a leading one.
    Glob_PpalGeneral.gsOwner = "OWNER_VELTO";
    QCOMPARE(NombreConOwner("errores_vb"), QString("OWNER_VELTO.errores_vb"));
    QCOMPARE(NombreConOwner("errores_vb", "X"), QString("X.errores_vb"));
    QCOMPARE(NombreConOwner(""), QString("OWNER_VELTO."));
    Glob_PpalGeneral.gsOwner.clear();
    QCOMPARE(NombreConOwner("config"), QString(".config"));
}

void TestTextos::ordenDeConsulta_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<int>("descendente");
    QTest::addColumn<QString>("fuente");
    const QString s = "SELECT a FROM t";
    QTest::newRow("sin orden") << s << "" << 1 << s;
    // The expected text has two blanks before the direction. The comparison is exact, so changing
    // that spacing in ConsultaOrdenada breaks these rows.
    QTest::newRow("corto ascendente") << s << "1" << 0 << s + " ORDER BY 1  ASC";
    QTest::newRow("corto descendente") << s << "1" << 1 << s + " ORDER BY 1  DESC";
    QTest::newRow("cualquier valor distinto de 0") << s << "a" << -7 << s + " ORDER BY a  DESC";
    // Together with the next row this fixes the length at which a direction is looked for. A text
    // of four characters gets one appended; "b asc", with five, already carries its own, and the
    // descending flag is ignored.
    QTest::newRow("cuatro caracteres con direccion") << s << "a de" << 0 << s + " ORDER BY a de  ASC";
    QTest::newRow("cinco caracteres con direccion") << s << "b asc" << 1 << s + " ORDER BY b asc";
    QTest::newRow("direccion DESC") << s << "fecha DESC" << 0 << s + " ORDER BY fecha DESC";
    QTest::newRow("direccion asc minuscula") << s << "codigo asc" << 1 << s + " ORDER BY codigo asc";
    // The blanks around the text do not hide its direction, yet they are copied to the result as
    // they came.
    QTest::newRow("direccion entre blancos") << s << "  codigo Desc  " << 0 << s + " ORDER BY   codigo Desc  ";
    QTest::newRow("largo sin direccion") << s << "nombre" << 0 << s + " ORDER BY nombre  ASC";
    // The direction counts only as a separate word, so a column whose name merely ends in DESC
    // still gets one appended.
    QTest::newRow("termina en DESC sin blanco") << s << "nombreDESC" << 1 << s + " ORDER BY nombreDESC  DESC";
    QTest::newRow("ya ordenada") << s + " order by b" << "nombre" << 1 << s + " order by b";
    QTest::newRow("ya ordenada, mayusculas mezcladas") << s + " Order By b" << "1" << 0 << s + " Order By b";
    // The search for an existing clause looks at plain text in any mixture of cases, without
    // parsing the SQL. The words inside a literal are enough to leave the query unchanged, while
    // two blanks between them, as in the next row, are not recognized.
    QTest::newRow("ORDER BY dentro de un literal") << s + " WHERE a='x order by'" << "1" << 0
                                                   << s + " WHERE a='x order by'";
    QTest::newRow("ORDER  BY con dos blancos no cuenta") << s + " ORDER  BY b" << "1" << 0
                                                         << s + " ORDER  BY b ORDER BY 1  ASC";
}

void TestTextos::ordenDeConsulta()
{
    QFETCH(QString, sql);
    QFETCH(QString, orden);
    QFETCH(int, descendente);
    QFETCH(QString, fuente);
    QCOMPARE(ConsultaOrdenada(sql, orden, descendente), fuente);
}

void TestTextos::literalSQL_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("mantener");
    QTest::addColumn<QString>("literal");
    QTest::newRow("vacio, mantener") << "" << true << "NULL";
    QTest::newRow("vacio") << "" << false << "NULL";
    QTest::newRow("texto") << "abc" << true << "'abc'";
    // With mantener set, a text already between quotes, or exactly NULL in capitals, is passed
    // through. Without it the same texts are wrapped again, giving ''abc'' and 'NULL'; an empty
    // text becomes NULL either way.
    QTest::newRow("ya entre comillas") << "'abc'" << true << "'abc'";
    QTest::newRow("ya entre comillas, sin mantener") << "'abc'" << false << "''abc''";
    QTest::newRow("NULL sin mantener") << "NULL" << false << "'NULL'";
    QTest::newRow("NULL mantenido") << "NULL" << true << "NULL";
    QTest::newRow("null minuscula") << "null" << true << "'null'";
    QTest::newRow("comilla interior sin doblar") << "a'b" << true << "'a'b'";
}

void TestTextos::literalSQL()
{
    QFETCH(QString, texto);
    QFETCH(bool, mantener);
    QFETCH(QString, literal);
    QCOMPARE(LiteralSQL(texto, mantener), literal);
}

void TestTextos::expandirPlantilla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("expandido");
    QTest::addColumn<int>("avisos");
    const QString consulta = "SELECT COUNT(1) FROM {CONFIG} WHERE upper(Nombre_parametro)='URL_VELTO'";
    QTest::newRow("plantilla") << "//" + consulta
                               << "SELECT COUNT(1) FROM OWNER_VELTO.CONFIG WHERE upper(Nombre_parametro)='URL_VELTO'"
                               << 0;
    // Only a text whose first two characters are the mark is a template. Otherwise it comes back
    // untouched, braces included, even if just a blank stands before the mark.
    QTest::newRow("sin marca, llaves intactas") << consulta << consulta << 0;
    QTest::newRow("una sola barra") << "/SELECT {a}" << "/SELECT {a}" << 0;
    QTest::newRow("blanco antes de la marca") << " //SELECT {a}" << " //SELECT {a}" << 0;
    QTest::newRow("marca sola") << "//" << "" << 0;
    QTest::newRow("llaves vacias") << "//{}" << "OWNER_VELTO." << 0;
    QTest::newRow("tres veces") << "//{T} {T},{T}" << "OWNER_VELTO.T OWNER_VELTO.T,OWNER_VELTO.T" << 0;
    QTest::newRow("dos nombres") << "//{a} x {b}" << "OWNER_VELTO.a x OWNER_VELTO.b" << 0;
    QTest::newRow("mayusculas distintas") << "//{a} {A}" << "OWNER_VELTO.a OWNER_VELTO.A" << 0;
    // Quotes mean nothing to the expansion: a brace pair inside an SQL literal is replaced like a
    // table name.
    QTest::newRow("llaves en un valor") << "//INSERT INTO {CONFIG} VALUES ('un {dato}')"
                                        << "INSERT INTO OWNER_VELTO.CONFIG VALUES ('un OWNER_VELTO.dato')" << 0;
    QTest::newRow("cierre antes de la apertura") << "//a}b{c}" << "a}bOWNER_VELTO.c" << 1;
    // One message is expected for each of the two placeholders that follow the stray closing
    // brace, not one for the brace itself. With a single placeholder, as in the row above, there
    // is one.
    QTest::newRow("dos cierres antes") << "//a}b{c} {d}" << "a}bOWNER_VELTO.c OWNER_VELTO.d" << 2;
    // An opening brace with no closing one ends the expansion. The rest stays as written, one
    // message is shown, and the mark is still removed.
    QTest::newRow("sin cierre, termina") << "//x{abc" << "x{abc" << 1;
    QTest::newRow("apertura al final") << "//x{" << "x{" << 1;
    QTest::newRow("cierre antes, sin reemplazo") << "//}{abc" << "}{abc" << 1;
}

void TestTextos::expandirPlantilla()
{
    QFETCH(QString, texto);
    QFETCH(QString, expandido);
    QFETCH(int, avisos);
    Glob_PpalGeneral.gsOwner = "OWNER_VELTO";
    // Has to exist before the call, since the messages raised during the expansion are counted in
    // it afterwards.
    MensajesVistos mensajes;
    // ExpandirPlantilla changes its argument as well as returning the result. The copy keeps the
    // fetched row as it was and lets both results be compared.
    QString variable = texto;
    QCOMPARE(ExpandirPlantilla(variable, "//", "{", "}"), expandido);
    QCOMPARE(variable, expandido);
    QCOMPARE(mensajes.vistos.size(), avisos);
    for (const MensajeVisto &m : mensajes.vistos) {
        QCOMPARE(m.texto, QString("Error en la confección de la consulta ASIGOWNER no aplicable"));
        QCOMPARE(m.titulo, QString("Error Interno"));
    }
}

// The owner comes from the server's CONFIG and may hold anything: what replaced a placeholder is
// never read again as part of the template, so its braces stay as they are and nothing grows.
void TestTextos::ownerConLlaves_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("expandido");
    QTest::newRow("llaves vacias en el owner") << "O{}{}" << "//{A} {B}" << "O{}{}.A O{}{}.B";
    // The inserted owner contains the very placeholder it replaces. An expansion that read its own
    // output again would find {A} each time and never finish.
    QTest::newRow("owner que parece un marcador") << "{A}" << "//{A},{A}" << "{A}.A,{A}.A";
    // A closing brace in the owner lands before the {U} still to come. Taken as template text it
    // would raise the message for a closing brace before an opening one, and the test expects
    // none.
    QTest::newRow("cierre en el owner") << "x}" << "//{T} {U}" << "x}.T x}.U";
    QTest::newRow("apertura sin cierre en el owner") << "x{" << "//{T}{U}" << "x{.Tx{.U";
    // Twenty placeholders with an owner that holds two empty pairs: each replacement may add the
    // owner once only, so the result grows in step with the number of placeholders.
    QString veinte, esperado;
    for (int i = 0; i < 20; ++i) {
        veinte += QStringLiteral("{T%1} ").arg(i);
        esperado += QStringLiteral("O{}{}.T%1 ").arg(i);
    }
    QTest::newRow("veinte marcadores") << "O{}{}" << "//" + veinte << esperado;
}

void TestTextos::ownerConLlaves()
{
    QFETCH(QString, owner);
    QFETCH(QString, texto);
    QFETCH(QString, expandido);
    Glob_PpalGeneral.gsOwner = owner;
    MensajesVistos mensajes;
    QString variable = texto;
    QCOMPARE(ExpandirPlantilla(variable, "//", "{", "}"), expandido);
    QCOMPARE(variable, expandido);
    QCOMPARE(mensajes.vistos.size(), 0);
}

QTEST_MAIN(TestTextos)
#include "tst_textos.moc"

// Splitting the command line into the start-up arguments.

#include "startup/Inicio.h"

#include <QtTest>

// Checks DividirArgumentos against a table in which each row gives a line, the maximum number of
// arguments and the exact list expected. The list opens with an empty entry, so arguments count
// from index 1 and a maximum of n allows n + 1 entries.
class TstArgumentos : public QObject {
    Q_OBJECT
private slots:
    void dividir_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QStringList>("esperado");

        QTest::newRow("empty") << "" << 10 << QStringList{""};
        QTest::newRow("only blanks and tabs") << " \t  \t" << 10 << QStringList{""};
        QTest::newRow("one") << "C:\\Velto\\velto.ini" << 10 << QStringList{"", "C:\\Velto\\velto.ini"};
        QTest::newRow("two, leading and trailing blanks")
            << "   origen.ini destino.ini   " << 10 << QStringList{"", "origen.ini", "destino.ini"};
        QTest::newRow("runs of blanks and tabs are one separator")
            << "a \t\t  b\tc" << 10 << QStringList{"", "a", "b", "c"};
        // Quotes do not group: the blank inside the path ends the argument, and each half keeps
        // its own quote mark.
        QTest::newRow("quotes kept, a quoted path with blanks splits")
            << "\"C:\\Mis Datos\\a.ini\" 'x'" << 10 << QStringList{"", "\"C:\\Mis", "Datos\\a.ini\"", "'x'"};
        QTest::newRow("ten fill the array")
            << "1 2 3 4 5 6 7 8 9 10" << 10 << QStringList{"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        // Of eleven words the first ten are kept, and the last is dropped without joining it to
        // the tenth.
        QTest::newRow("eleventh dropped")
            << "a b OLE d e f g h i j once" << 10
            << QStringList{"", "a", "b", "OLE", "d", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("smaller maximum") << "a b c" << 2 << QStringList{"", "a", "b"};
        QTest::newRow("maximum 0") << "a b" << 0 << QStringList{""};
        QTest::newRow("non-ASCII characters") << "Señal año" << 10 << QStringList{"", "Señal", "año"};
    }
    void dividir()
    {
        QFETCH(QString, linea);
        QFETCH(int, maximo);
        QFETCH(QStringList, esperado);
        QCOMPARE(DividirArgumentos(linea, maximo), esperado);
    }
};

QTEST_GUILESS_MAIN(TstArgumentos)
#include "tst_argumentos.moc"

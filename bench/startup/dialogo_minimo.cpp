// The floor of the start-up and memory benchmarks: the launcher's observable start-up work,
// written the plainest way, all in sequence on one thread. It shows a 965 x 629 window, opens
// one ODBC connection to the same data source with the verifier account (autocommit off, as the
// launcher's connections are), runs the login window's two loading queries, then shows a dialog
// with two labels and two line edits, and records when that dialog comes on screen, the same
// way the launcher does under VELTO_TEST_WINDOW_LOG. A failed connection skips the queries.

#include "platform/os/InstallationSettings.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <pwd.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <unistd.h>

namespace {

class Marca : public QObject {
public:
    Marca(QWidget *ventana, QString archivo) : ventana_(ventana), archivo_(std::move(archivo)) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Expose && objeto == ventana_->windowHandle() &&
            ventana_->windowHandle()->isExposed()) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            QFile f(archivo_);
            if (f.open(QIODevice::Append | QIODevice::Text))
                f.write((ventana_->objectName() + QLatin1Char('\t') + QString::number(ns) + QLatin1Char('\n')).toUtf8());
        }
        return false;
    }

private:
    QWidget *ventana_;
    QString archivo_;
};

// One statement, with at most one bound text, its rows read to the end.
void Consultar(SQLHDBC dbc, const char *sql, const std::string *parametro)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)))
        return;
    SQLLEN largo = parametro ? SQLLEN(parametro->size()) : 0;
    if (parametro)
        SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, parametro->size() + 1, 0,
                         const_cast<char *>(parametro->c_str()), SQLLEN(parametro->size() + 1), &largo);
    if (SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS))) {
        char valor[512];
        SQLLEN indicador = 0;
        while (SQL_SUCCEEDED(SQLFetch(st)))
            SQLGetData(st, 1, SQL_C_CHAR, valor, sizeof valor, &indicador);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString archivo = qEnvironmentVariable("VELTO_TEST_WINDOW_LOG");

    QWidget ventana;
    ventana.setObjectName(QStringLiteral("ventana"));
    ventana.setFixedSize(965, 629);
    ventana.show();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string usuario = os::Setting("database", "verifier_user", "usuario_verificador");
    const std::string clave = os::Setting("database", "verifier_password", "");
    const std::string cadena = "DSN=Oracle;UID={" + usuario + "};PWD={" + clave + "}";
    const bool conectada = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr,
                                                          reinterpret_cast<SQLCHAR *>(const_cast<char *>(cadena.c_str())),
                                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    if (conectada) {
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        const passwd *cuenta = getpwuid(geteuid());
        std::string nombre = cuenta ? cuenta->pw_name : "";
        for (char &c : nombre)
            c = char(toupper(static_cast<unsigned char>(c)));
        Consultar(dbc, "SELECT COUNT(1) FROM all_users WHERE username = ?", &nombre);
        Consultar(dbc, "SELECT CONTENIDO FROM OWNER_VELTO.CONFIG WHERE SISTEMA='CAS' AND NOMBRE_PARAMETRO='VELTO_HOME'",
                  nullptr);
    }

    QDialog dialogo(&ventana);
    dialogo.setObjectName(QStringLiteral("dialogo"));
    dialogo.setWindowTitle(QStringLiteral("Dialogo"));
    auto *rejilla = new QGridLayout(&dialogo);
    rejilla->addWidget(new QLabel(QStringLiteral("Usuario: ")), 0, 0);
    rejilla->addWidget(new QLineEdit, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Contraseña: ")), 1, 0);
    auto *contrasena = new QLineEdit;
    contrasena->setEchoMode(QLineEdit::Password);
    rejilla->addWidget(contrasena, 1, 1);
    dialogo.setFixedSize(277, 94);
    if (!archivo.isEmpty())
        app.installEventFilter(new Marca(&dialogo, archivo));
    const int r = dialogo.exec();
    if (conectada) {
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return r;
}

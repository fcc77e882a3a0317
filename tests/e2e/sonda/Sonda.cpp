// Loaded into the real launcher by the end-to-end tests (LD_PRELOAD), so that they can read what
// the windows show without any aid in the program itself. Every 40 ms it writes the visible
// top-level windows and their controls (class, object name, text, visibility, focus, place on
// screen, the "recurso" property of pictures) to the file named by $VELTO_E2E_ESTADO, as JSON,
// whenever that changed. It also counts the ODBC connections the program opens and the
// statements it sends, forwarding each call unchanged.
//
// It only reads: no event is filtered, no property is set. Password boxes are written as their
// echo (asterisks), never their text.

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

namespace {

std::atomic<int> conexionesAbiertas{0};
std::atomic<int> intentosConexion{0};
std::atomic<int> sentencias{0};

QJsonObject Rectangulo(const QWidget *w) {
    const QPoint origen = w->mapToGlobal(QPoint(0, 0));
    return QJsonObject{{QStringLiteral("x"), origen.x()},
                       {QStringLiteral("y"), origen.y()},
                       {QStringLiteral("ancho"), w->width()},
                       {QStringLiteral("alto"), w->height()}};
}

QString TextoDe(const QWidget *w, bool &tieneTexto) {
    tieneTexto = true;
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->displayText();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    tieneTexto = false;
    return {};
}

QJsonObject Control(const QWidget *w) {
    QJsonObject c{{QStringLiteral("clase"), QString::fromLatin1(w->metaObject()->className())},
                  {QStringLiteral("nombre"), w->objectName()},
                  {QStringLiteral("visible"), w->isVisible()},
                  {QStringLiteral("habilitado"), w->isEnabled()},
                  {QStringLiteral("foco"), w->hasFocus()},
                  {QStringLiteral("rect"), Rectangulo(w)}};
    bool tieneTexto = false;
    const QString texto = TextoDe(w, tieneTexto);
    if (tieneTexto)
        c.insert(QStringLiteral("texto"), texto);
    const QVariant recurso = w->property("recurso");
    if (recurso.isValid())
        c.insert(QStringLiteral("recurso"), recurso.toString());
    return c;
}

QByteArray Instantanea() {
    QJsonArray ventanas;
    for (QWidget *v : QApplication::topLevelWidgets()) {
        if (!v->isVisible() || v->windowType() == Qt::Desktop)
            continue;
        QJsonArray controles;
        for (const QWidget *w : v->findChildren<QWidget *>()) {
            // Named controls, and the texts and buttons of boxes whose parts carry no name.
            if (w->objectName().isEmpty() && !qobject_cast<const QLabel *>(w) &&
                !qobject_cast<const QAbstractButton *>(w))
                continue;
            controles.append(Control(w));
        }
        ventanas.append(QJsonObject{{QStringLiteral("clase"), QString::fromLatin1(v->metaObject()->className())},
                                    {QStringLiteral("nombre"), v->objectName()},
                                    {QStringLiteral("titulo"), v->windowTitle()},
                                    {QStringLiteral("activa"), v->isActiveWindow()},
                                    {QStringLiteral("modal"), v->isModal()},
                                    {QStringLiteral("xid"), QString::number(v->winId())},
                                    {QStringLiteral("rect"), Rectangulo(v)},
                                    {QStringLiteral("controles"), controles}});
    }
    const QWidget *foco = QApplication::focusWidget();
    const QCursor *puntero = QGuiApplication::overrideCursor();
    QJsonObject estado{{QStringLiteral("ventanas"), ventanas},
                       {QStringLiteral("foco"), foco != nullptr ? foco->objectName() : QString()},
                       {QStringLiteral("puntero"), puntero != nullptr ? int(puntero->shape()) : -1},
                       {QStringLiteral("conexiones"), conexionesAbiertas.load()},
                       {QStringLiteral("intentosConexion"), intentosConexion.load()},
                       {QStringLiteral("sentencias"), sentencias.load()}};
    return QJsonDocument(estado).toJson(QJsonDocument::Compact);
}

void Iniciar() {
    const QString archivo = qEnvironmentVariable("VELTO_E2E_ESTADO");
    if (archivo.isEmpty())
        return;
    auto *reloj = new QTimer(QCoreApplication::instance());
    auto ultimo = std::make_shared<QByteArray>();
    QObject::connect(reloj, &QTimer::timeout, [archivo, ultimo] {
        const QByteArray ahora = Instantanea();
        if (ahora == *ultimo)
            return;
        QSaveFile f(archivo);
        if (f.open(QIODevice::WriteOnly) && f.write(ahora) == ahora.size() && f.commit())
            *ultimo = ahora;
    });
    reloj->start(40);
}

template <typename F> F Siguiente(const char *nombre) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Iniciar)

// The ODBC calls the client layer makes, counted and handed on to the driver manager.
extern "C" {

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR *entrada, SQLSMALLINT largoEntrada,
                                    SQLWCHAR *salida, SQLSMALLINT largoSalida, SQLSMALLINT *largoEscrito,
                                    SQLUSMALLINT completar) {
    using F = SQLRETURN(SQL_API *)(SQLHDBC, SQLHWND, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *,
                                   SQLUSMALLINT);
    static const F real = Siguiente<F>("SQLDriverConnectW");
    ++intentosConexion;
    const SQLRETURN rc = real(hdbc, hwnd, entrada, largoEntrada, salida, largoSalida, largoEscrito, completar);
    if (SQL_SUCCEEDED(rc))
        ++conexionesAbiertas;
    return rc;
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR *origen, SQLSMALLINT largoOrigen, SQLWCHAR *usuario,
                              SQLSMALLINT largoUsuario, SQLWCHAR *clave, SQLSMALLINT largoClave) {
    using F = SQLRETURN(SQL_API *)(SQLHDBC, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT);
    static const F real = Siguiente<F>("SQLConnectW");
    ++intentosConexion;
    const SQLRETURN rc = real(hdbc, origen, largoOrigen, usuario, largoUsuario, clave, largoClave);
    if (SQL_SUCCEEDED(rc))
        ++conexionesAbiertas;
    return rc;
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT hstmt, SQLWCHAR *texto, SQLINTEGER largo) {
    using F = SQLRETURN(SQL_API *)(SQLHSTMT, SQLWCHAR *, SQLINTEGER);
    static const F real = Siguiente<F>("SQLExecDirectW");
    ++sentencias;
    return real(hstmt, texto, largo);
}

} // extern "C"

/*
 * Runs the launcher as a child process and lets a test wait on its state and act on its windows.
 * Velto::Iniciar names a state file and passes it to the preloaded probe; Leer turns that JSON
 * into an Estado, and Esperar repeats the read until a condition holds. The free functions act
 * from outside the process, through short xdotool runs or Xlib, using the window ids and screen
 * rectangles found in that state. Input takes effect asynchronously, so a test acts first and then
 * waits for the state that should follow.
 */
#include "e2e/VeltoReal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace e2e {

namespace {

// Pause between two reads in Velto::Esperar. The probe looks for changes every 40 ms, so a shorter
// step would mostly reread the same file.
constexpr int kPasoMs = 30;

// Missing keys count as 0, so an absent "rect" object becomes an empty rectangle at the origin.
QRect LeerRect(const QJsonObject &o) {
    return QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                 o.value(QStringLiteral("ancho")).toInt(), o.value(QStringLiteral("alto")).toInt());
}

// JSON that cannot be parsed gives an Estado without windows instead of an error, so a wait for a
// window simply goes on to its next read.
Estado Interpretar(const QByteArray &json) {
    Estado e;
    const QJsonObject raiz = QJsonDocument::fromJson(json).object();
    for (const QJsonValue &vv : raiz.value(QStringLiteral("ventanas")).toArray()) {
        const QJsonObject o = vv.toObject();
        Ventana v;
        v.clase = o.value(QStringLiteral("clase")).toString();
        v.nombre = o.value(QStringLiteral("nombre")).toString();
        v.titulo = o.value(QStringLiteral("titulo")).toString();
        v.activa = o.value(QStringLiteral("activa")).toBool();
        v.modal = o.value(QStringLiteral("modal")).toBool();
        // The probe writes the id as a string, so it is parsed from text; toInt on the value would
        // give 0.
        v.xid = o.value(QStringLiteral("xid")).toString().toULong();
        v.rect = LeerRect(o.value(QStringLiteral("rect")).toObject());
        for (const QJsonValue &cv : o.value(QStringLiteral("controles")).toArray()) {
            const QJsonObject c = cv.toObject();
            Control k;
            k.clase = c.value(QStringLiteral("clase")).toString();
            k.nombre = c.value(QStringLiteral("nombre")).toString();
            // Tells a control that has an empty text from one for which the probe reports no text
            // at all.
            k.tieneTexto = c.contains(QStringLiteral("texto"));
            k.texto = c.value(QStringLiteral("texto")).toString();
            k.recurso = c.value(QStringLiteral("recurso")).toString();
            k.visible = c.value(QStringLiteral("visible")).toBool();
            k.habilitado = c.value(QStringLiteral("habilitado")).toBool();
            k.foco = c.value(QStringLiteral("foco")).toBool();
            k.rect = LeerRect(c.value(QStringLiteral("rect")).toObject());
            v.controles.append(k);
        }
        e.ventanas.append(v);
    }
    e.foco = raiz.value(QStringLiteral("foco")).toString();
    // The default is -1 because 0 is a real shape, Qt::ArrowCursor.
    e.puntero = raiz.value(QStringLiteral("puntero")).toInt(-1);
    e.conexiones = raiz.value(QStringLiteral("conexiones")).toInt();
    e.intentosConexion = raiz.value(QStringLiteral("intentosConexion")).toInt();
    e.sentencias = raiz.value(QStringLiteral("sentencias")).toInt();
    return e;
}

// Runs xdotool; its standard output, or nullopt when it failed.
std::optional<QString> Xdotool(const QStringList &argumentos) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), argumentos);
    if (!p.waitForFinished(15000)) {
        // Also reached when xdotool could not be started. A run that is merely slow is killed and
        // reaped here, so that the QProcess is not destroyed with its child alive.
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The first control with that name wins. The pointer refers into controles, so it lasts only as
// long as this Ventana and its unmodified list.
const Control *Ventana::Buscar(const QString &nombreControl) const {
    for (const Control &c : controles)
        if (c.nombre == nombreControl)
            return &c;
    return nullptr;
}

// Classes are compared by exact name, so a button of a derived class with its own meta-object is
// left out. Buttons with the same x come in no particular order.
QList<Control> Ventana::Botones() const {
    QList<Control> botones;
    for (const Control &c : controles)
        if (c.visible && (c.clase == QLatin1String("QPushButton") || c.clase == QLatin1String("QAbstractButton")))
            botones.append(c);
    std::sort(botones.begin(), botones.end(),
              [](const Control &a, const Control &b) { return a.rect.x() < b.rect.x(); });
    return botones;
}

QString Ventana::Texto() const {
    for (const Control &c : controles)
        if (c.visible && c.clase == QLatin1String("QLabel") && !c.texto.isEmpty() &&
            c.nombre != QLatin1String("qt_msgbox_icon_label"))
            return c.texto;
    return {};
}

// The pointer refers into ventanas: one taken from ultimo() must not be kept across another
// Esperar, which replaces that state.
const Ventana *Estado::Buscar(const QString &nombreVentana) const {
    for (const Ventana &v : ventanas)
        if (v.nombre == nombreVentana)
            return &v;
    return nullptr;
}

const Ventana *Estado::ConClase(const QString &clase) const {
    for (const Ventana &v : ventanas)
        if (v.clase == clase)
            return &v;
    return nullptr;
}

Velto::Velto() : proceso_(std::make_unique<QProcess>()) {}

Velto::~Velto() {
    // The launcher is stopped before its file is removed, since a living probe could write the
    // file again.
    if (Corriendo()) {
        proceso_->kill();
        proceso_->waitForFinished(5000);
    }
    if (!archivoEstado_.isEmpty())
        QFile::remove(archivoEstado_);
}

bool Velto::Iniciar(const QStringList &argumentos, const QStringList &extra) {
    // A fresh UUID for each start keeps runs from reading one another's state.
    archivoEstado_ = QDir::temp().filePath(
        QStringLiteral("velto-e2e-%1.json").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile::remove(archivoEstado_);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELTO_E2E_SONDA));
    entorno.insert(QStringLiteral("VELTO_E2E_ESTADO"), archivoEstado_);
    // The instance lock then lives in the test's private temporary folder.
    entorno.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // An inherited platform choice, such as offscreen, would keep the windows off the X display
    // that xdotool drives.
    entorno.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Applied last, so extra can override the settings above. Only the first '=' splits: "A=b=c"
    // sets A to "b=c", while "A=" and "A" both remove A.
    for (const QString &par : extra) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString nombre = par.left(igual);
        const QString valor = igual < 0 ? QString() : par.mid(igual + 1);
        if (valor.isEmpty())
            entorno.remove(nombre);
        else
            entorno.insert(nombre, valor);
    }
    proceso_->setProcessEnvironment(entorno);
    proceso_->setProcessChannelMode(QProcess::SeparateChannels);
    proceso_->setStandardOutputFile(QProcess::nullDevice());
    proceso_->start(QStringLiteral(VELTO_EXE), argumentos);
    // True means only that the process exists; its windows come later and have to be waited for.
    return proceso_->waitForStarted(10000);
}

Estado Velto::Leer() const {
    // Until the probe's first write there is no file, which reads as an empty state. The probe
    // replaces the file through QSaveFile, so a half-written one is not seen here.
    QFile f(archivoEstado_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return Interpretar(f.readAll());
}

bool Velto::Esperar(const std::function<bool(const Estado &)> &cond, int ms) {
    QDeadlineTimer plazo(ms);
    for (;;) {
        // Read and tested before the deadline is checked, so even ms = 0 gives the condition one
        // chance, and a failed wait leaves its latest state in ultimo_.
        ultimo_ = Leer();
        if (cond(ultimo_))
            return true;
        if (plazo.hasExpired())
            return false;
        // Lets QProcess notice output and the end of the launcher during the wait, so a condition
        // that calls Corriendo() sees the change.
        QCoreApplication::processEvents();
        QThread::msleep(kPasoMs);
    }
}

std::optional<Ventana> Velto::EsperarVentana(const QString &nombre, int ms) {
    if (!Esperar(
            [&](const Estado &e) {
                const Ventana *v = e.Buscar(nombre);
                return v != nullptr && v->activa;
            },
            ms))
        return std::nullopt;
    // Esperar has just left the matching state in ultimo_, so the lookup cannot be null. The
    // window is returned as a copy, which later reads do not alter.
    return *ultimo_.Buscar(nombre);
}

bool Velto::Corriendo() const {
    return proceso_->state() != QProcess::NotRunning;
}

std::optional<int> Velto::EsperarFin(int ms) {
    if (Corriendo() && !proceso_->waitForFinished(ms))
        return std::nullopt;
    // A launcher that crashed or was killed gives -1, distinct from nullopt, which means it is
    // still running.
    if (proceso_->exitStatus() != QProcess::NormalExit)
        return -1;
    return proceso_->exitCode();
}

QString Velto::SalidaErrores() {
    // Reading drains the process buffer, so the pieces are accumulated and each call returns
    // everything received so far.
    salidaErrores_ += QString::fromLocal8Bit(proceso_->readAllStandardError());
    return salidaErrores_;
}

// With --sync xdotool returns once the focus has changed, so keys sent next reach this window.
bool Enfocar(const Ventana &v) {
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(v.xid)}).has_value();
}

// The keys go to whatever holds the focus. At 15 ms a key, about 1000 characters use up the 15 s
// that Xdotool allows.
bool Escribir(const QString &texto) {
    return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), texto}).has_value();
}

bool Tecla(const QString &tecla) {
    return Xdotool({QStringLiteral("key"), tecla}).has_value();
}

bool MoverA(const QPoint &punto) {
    // xdotool's --sync waits for the pointer to move, which it never does when already there.
    const std::optional<QString> donde = Xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    // The newline is part of the match: without it, X=12 would also be found in X=120.
    if (donde && donde->contains(QStringLiteral("X=%1\n").arg(punto.x())) &&
        donde->contains(QStringLiteral("Y=%1\n").arg(punto.y())))
        return true;
    return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(punto.x()),
                    QString::number(punto.y())})
        .has_value();
}

bool Clic(const QPoint &punto) {
    return MoverA(punto) && Xdotool({QStringLiteral("click"), QStringLiteral("1")}).has_value();
}

// Sends the message straight to the window's own client, so no window manager is needed. True
// means the request was sent, not that the window closed; the program may still refuse or ask
// first. The window must still exist.
bool PedirCierre(const Ventana &v) {
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = v.xid;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool enviado = XSendEvent(d, v.xid, False, NoEventMask, &e) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return enviado;
}

QString NombreVentanaX(unsigned long xid) {
    const std::optional<QString> salida = Xdotool({QStringLiteral("getwindowname"), QString::number(xid)});
    if (!salida)
        return {};
    QString nombre = *salida;
    // Only the newline that xdotool adds is cut, so blanks at the end of a title survive.
    if (nombre.endsWith(QLatin1Char('\n')))
        nombre.chop(1);
    return nombre;
}

// The pattern is a regular expression, and hidden windows are skipped. No match and a failed run
// both give an empty list.
QList<unsigned long> BuscarVentanasX(const QString &patron) {
    QList<unsigned long> ids;
    const std::optional<QString> salida =
        Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), patron});
    if (!salida)
        return ids;
    for (const QString &linea : salida->split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(linea.trimmed().toULong());
    return ids;
}

std::optional<QRect> GeometriaX(unsigned long xid) {
    const std::optional<QString> salida =
        Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(xid)});
    if (!salida)
        return std::nullopt;
    // The shell format prints one pair per line, so "WIDTH=800" is stored as WIDTH with 800.
    // Without X or WIDTH the output is not taken as a geometry.
    QMap<QString, int> valores;
    for (const QString &linea : salida->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual > 0)
            valores.insert(linea.left(igual), linea.mid(igual + 1).toInt());
    }
    if (!valores.contains(QStringLiteral("X")) || !valores.contains(QStringLiteral("WIDTH")))
        return std::nullopt;
    return QRect(valores.value(QStringLiteral("X")), valores.value(QStringLiteral("Y")),
                 valores.value(QStringLiteral("WIDTH")), valores.value(QStringLiteral("HEIGHT")));
}

bool Captura(const QString &archivo) {
    QProcess p;
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), archivo});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString UsuarioSistema() {
    // Taken from the effective user id, so changing USER in the environment has no effect. The
    // name is copied out because getpwuid reuses its storage.
    const passwd *cuenta = getpwuid(geteuid());
    return cuenta != nullptr ? QString::fromLocal8Bit(cuenta->pw_name) : QString();
}

} // namespace e2e

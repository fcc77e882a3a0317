#pragma once
// The real launcher, started as a user starts it and driven with the keyboard and the mouse
// through xdotool on the test's X display. What its windows show is read from the state file
// that the probe library (sonda/Sonda.cpp, loaded with LD_PRELOAD) keeps up to date.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace e2e {

struct Control {
    QString clase, nombre, texto, recurso;
    bool tieneTexto = false, visible = false, habilitado = false, foco = false;
    QRect rect; // on screen
    QPoint Centro() const { return rect.center(); }
};

struct Ventana {
    QString clase, nombre, titulo;
    bool activa = false, modal = false;
    unsigned long xid = 0;
    QRect rect; // the client area on screen
    QList<Control> controles;

    const Control *Buscar(const QString &nombreControl) const;
    // The visible buttons, left to right.
    QList<Control> Botones() const;
    // The text of the first visible label whose text is not empty and not an icon's.
    QString Texto() const;
};

struct Estado {
    QList<Ventana> ventanas; // visible top-level windows
    QString foco;            // object name of the control with the keyboard focus
    int puntero = -1;        // the application-wide pointer's Qt shape, -1 without one
    int conexiones = 0;      // ODBC connections opened so far
    int intentosConexion = 0;
    int sentencias = 0;

    const Ventana *Buscar(const QString &nombreVentana) const;
    const Ventana *ConClase(const QString &clase) const;
};

// One run of the launcher.
class Velto {
public:
    Velto();
    ~Velto(); // a launcher still running is killed
    Velto(const Velto &) = delete;
    Velto &operator=(const Velto &) = delete;

    // Starts the program with the test's environment plus extra (a value of "" removes the
    // variable). False when it could not be started.
    bool Iniciar(const QStringList &argumentos = {}, const QStringList &extra = {});

    Estado Leer() const;
    // Polls the state until cond holds; the last state read is left in ultimo().
    bool Esperar(const std::function<bool(const Estado &)> &cond, int ms = 20000);
    // Waits for a visible window with this object name that is the active one.
    std::optional<Ventana> EsperarVentana(const QString &nombre, int ms = 20000);
    const Estado &ultimo() const { return ultimo_; }

    bool Corriendo() const;
    // Waits for the process to end; its exit code, or nullopt when it is still running.
    std::optional<int> EsperarFin(int ms = 20000);
    QString SalidaErrores();

    QProcess &Proceso() { return *proceso_; }

private:
    std::unique_ptr<QProcess> proceso_;
    QString archivoEstado_;
    QString salidaErrores_;
    Estado ultimo_;
};

// What the user does, through xdotool on $DISPLAY.
bool Enfocar(const Ventana &v); // gives the window the keyboard focus
bool Escribir(const QString &texto);
bool Tecla(const QString &tecla); // xdotool key names: Return, Escape, shift+Tab
bool MoverA(const QPoint &punto);
bool Clic(const QPoint &punto);
// Asks the window to close, as its close box does (WM_DELETE_WINDOW).
bool PedirCierre(const Ventana &v);
// The title the X server shows for a window id, and the ids whose title matches a pattern.
QString NombreVentanaX(unsigned long xid);
QList<unsigned long> BuscarVentanasX(const QString &patron);
// The client area of an X window on screen, as xdotool getwindowgeometry reports it.
std::optional<QRect> GeometriaX(unsigned long xid);
// A screenshot of the whole screen.
bool Captura(const QString &archivo);

// The OS account the launcher runs under, as the program reads it.
QString UsuarioSistema();

} // namespace e2e

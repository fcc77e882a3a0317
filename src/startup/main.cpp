// velto: the start-up program of the suite.
//
// Test aids, read from the environment (never set in production):
//   VELTO_TEST_MESSAGEBOX_LOG=<file>  system message boxes are not shown: each appends one line
//                                     "<title>\t<style>\t<text>" to the file and is answered
//                                     with its first button (OK for an OK box).
//   VELTO_TEST_WINDOW_LOG=<file>      each time a window comes on screen, appends one line
//                                     "<object name>\t<steady clock in ns>".

#include "platform/ado/Connection.h"
#include "platform/os/GraphicalSession.h"
#include "platform/os/ProgramArguments.h"
#include "platform/os/Worker.h"
#include "platform/ui/Espera.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "startup/Inicio.h"
#include "startup/LineaDeComandos.h"
#include "session/TituloAplicacion.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

void AgregarLinea(const QString &archivo, const QString &linea)
{
    QFile f(archivo);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((linea + QLatin1Char('\n')).toUtf8());
}

class RegistroVentanas : public QObject {
public:
    RegistroVentanas(QString archivo, QObject *dueno) : QObject(dueno), archivo_(std::move(archivo)) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Expose) {
            auto *ventana = qobject_cast<QWindow *>(objeto);
            if (ventana && ventana->isExposed()) {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->windowHandle() == ventana) {
                        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count();
                        AgregarLinea(archivo_, w->objectName() + QLatin1Char('\t') + QString::number(ns));
                    }
                }
            }
        }
        return false;
    }

private:
    QString archivo_;
};

void InstalarAyudasDePrueba(QApplication &app)
{
    const QString cajas = qEnvironmentVariable("VELTO_TEST_MESSAGEBOX_LOG");
    if (!cajas.isEmpty()) {
        ui::ResponderMessageBoxEnTests([cajas](const ui::MessageBoxMostrado &m) {
            AgregarLinea(cajas, m.titulo + QLatin1Char('\t') + QString::number(m.estilo) + QLatin1Char('\t') + m.texto);
            return ui::PrimeraRespuesta(m.estilo);
        });
    }
    const QString ventanas = qEnvironmentVariable("VELTO_TEST_WINDOW_LOG");
    if (!ventanas.isEmpty())
        app.installEventFilter(new RegistroVentanas(ventanas, &app)); // owned by the application
}

bool HayVentanaVisible()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

void SinPantalla(const std::string &cual)
{
    const std::string linea =
        (cual.empty() ? std::string("velto: no hay pantalla gráfica (DISPLAY y WAYLAND_DISPLAY están vacías)")
                      : "velto: no se puede abrir la pantalla " + cual) +
        ": inicie velto desde el escritorio de una sesión gráfica\n";
    std::fputs(linea.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// While the toolkit opens the display: a display it cannot reach is fatal to the toolkit, which
// would abort with its own advice to reinstall; the user gets one line that names the display
// instead. The toolkit's notices of that moment are held back: passed on once it is open, or with
// any other fatal failure (a missing platform plugin, where reinstalling is the advice).
QtMessageHandler manejadorAnterior = nullptr;
QList<std::pair<QtMsgType, QString>> avisosRetenidos;

void PasarRetenidos()
{
    qInstallMessageHandler(manejadorAnterior);
    for (const auto &[tipo, texto] : std::as_const(avisosRetenidos))
        qt_message_output(tipo, QMessageLogContext(), texto);
    avisosRetenidos.clear();
}

void AlAbrirPantalla(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (tipo != QtFatalMsg) {
        avisosRetenidos.append({tipo, texto});
        return;
    }
    for (const auto &aviso : std::as_const(avisosRetenidos))
        if (aviso.second.contains(QLatin1String("could not connect to display")) ||
            aviso.second.contains(QLatin1String("Failed to create wl_display")))
            SinPantalla(os::DisplayInEnvironment());
    PasarRetenidos();
    qt_message_output(tipo, QMessageLogContext(), texto);
}

} // namespace

int main(int argc, char **argv)
{
    os::RecordProgramArguments(argc, argv);
    if (const std::optional<int> salida = AtenderOpcionInformativa(os::ProgramArguments(10)))
        return *salida;
    // A platform chosen by name (offscreen for the tests) needs no display of the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && os::GraphicalPlatforms().empty())
        SinPantalla({});

    // The arguments are the launcher's own (os::ProgramArguments): the toolkit gets none of them
    // to read as its options.
    int argcToolkit = argc > 0 ? 1 : 0;
    manejadorAnterior = qInstallMessageHandler(AlAbrirPantalla);
    QApplication app(argcToolkit, argv);
    PasarRetenidos();
    QCoreApplication::setApplicationName(TituloAplicacion());
    // The system message boxes' standard buttons in Spanish, as on the users' workstations.
    ui::CargarTraduccionesQt();
    // Every wait for the server or a share from here on keeps the windows painted.
    ui::InstalarEsperaPintando();
    InstalarAyudasDePrueba(app);
    PuntoDeEntrada();
    // The start-up may end without a window (a second instance, a failed copy): nothing to run.
    const int estado = HayVentanaVisible() ? app.exec() : 0;
    // The session's connections close here, while the waiter and the worker threads their bounded
    // close uses are whole: static objects are destroyed in no set order across files.
    Glob_PpalGeneral.gcnConexion.reset();
    Glob_PpalGeneral.gcnVerificador.reset();
    os::EndWorkerThreads(os::DeadlineIn(std::chrono::seconds(2)));
    return estado;
}

// velto: the start-up program of the suite.
//
// Test aids, read from the environment (never set in production):
//   VELTO_TEST_MESSAGEBOX_LOG=<file>  system message boxes are not shown: each appends one line
//                                     "<title>\t<style>\t<text>" to the file and is answered
//                                     with its first button (OK for an OK box).
//   VELTO_TEST_WINDOW_LOG=<file>      each time a window comes on screen, appends one line
//                                     "<object name>\t<steady clock in ns>".

#include "platform/ui/Espera.h"
#include "platform/ui/Ui.h"
#include "startup/Inicio.h"
#include "platform/ado/Connection.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TituloAplicacion.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <chrono>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(TituloAplicacion());
    // The system message boxes' standard buttons in Spanish, as on the users' workstations.
    ui::CargarTraduccionesQt();
    // Every wait for the server or a share from here on keeps the windows painted.
    ui::InstalarEsperaPintando();
    InstalarAyudasDePrueba(app);
    PuntoDeEntrada();
    // The start-up may end without a window (a second instance, a failed copy): nothing to run.
    const int estado = HayVentanaVisible() ? app.exec() : 0;
    // The session's connections close here, while the settings their bounded close reads still
    // live: static objects are destroyed in no set order across files.
    Glob_PpalGeneral.gcnConexion.reset();
    Glob_PpalGeneral.gcnVerificador.reset();
    return estado;
}

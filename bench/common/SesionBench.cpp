/*
 * Drives a login of the real program inside the benchmark's process, with no user present.
 * ResponderCajas installs the answers to message boxes, ResetearSesion restores the starting
 * state, and IngresarEnVentana fills in the login window and calls the given action, for which
 * EnterYActivacion serves. On the server side, RegistrarSentencias turns on the logging and
 * SentenciasDelIngreso works out how many statements a login should send.
 */
#include "SesionBench.h"

#include "EntornoBench.h"
#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "messages/frmMsgBox.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "startup/Inicio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace bench {

// The handlers keep a reference to cajas, so it must outlive their installation. esperada only
// decides whether a system box is recorded; the answer is the same either way.
void ResponderCajas(Cajas &cajas, std::function<bool(const ui::MessageBoxMostrado &)> esperada)
{
    frmMsgBox::ResponderEnTests([&cajas](frmMsgBox &caja) {
        cajas.vistas << caja.titulo + QStringLiteral(": ") + caja.Mensaje;
        if (QPushButton *b = caja.CmdGenerico(1))
            b->click();
    });
    ui::ResponderMessageBoxEnTests([&cajas, esperada = std::move(esperada)](const ui::MessageBoxMostrado &m) {
        if (!esperada || !esperada(m))
            cajas.vistas << m.titulo + QStringLiteral(": ") + m.texto;
        return ui::PrimeraRespuesta(m.estilo);
    });
    FijarTerminacionEnTests([&cajas] { ++cajas.terminaciones; });
}

void ResetearSesion()
{
    EstadoSesion &g = Glob_PpalGeneral;
    g.Reiniciar();
    g.gbPrimeraVez = true;
    g.gfrmPrincipal = &FrmInicio::Instancia();
    InicializarSesion();
    // The list holds one empty string; it is not an empty list.
    g.gvArgumentos = QStringList{QString()};
}

void IngresarEnVentana(const QString &usuario, const QString &clave, const std::function<void()> &entrar)
{
    frmLogin &login = frmLogin::Instancia();
    login.cerrar_inicio = true;
    // Queued before MostrarModal, which blocks, so it runs inside the modal event loop. The
    // captures by reference stay valid because this function is still waiting there.
    QTimer::singleShot(0, &login, [&] {
        QElapsedTimer espera;
        espera.start();
        // Processing events here lets the loading, the activation and the timer finish; after 60 s
        // the login goes ahead regardless.
        while (!(login.isActiveWindow() && !login.bCargandoForm && !login.Timer1()->isActive()) &&
               espera.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        login.textLoginName()->setText(usuario);
        login.textPassword()->setFocus();
        QApplication::processEvents();
        login.textPassword()->setText(clave);
        entrar();
        if (login.isVisible())
            login.hide();
    });
    login.MostrarModal();
}

void EnterYActivacion()
{
    frmLogin::Instancia().EnterEnPassword(); // closes the window on success, which ends its modal display
    QEvent activacion(QEvent::WindowActivate);
    // sendEvent delivers directly, so the main window has handled its activation before this
    // returns.
    QApplication::sendEvent(&FrmInicio::Instancia(), &activacion);
}

// With 4 systems and 1 missing web-link parameter: 7 + 3 + 1 + 1 + 4 + 2 = 18.
int SentenciasDelIngreso(const QProcessEnvironment &env)
{
    QByteArray sistemas, faltantes;
    Psql(env, QStringLiteral("SELECT count(DISTINCT sistema) FROM owner_velto.usuario_menu WHERE usuario = 'DEMO';"),
         &sistemas);
    Psql(env,
         QStringLiteral("SELECT 3 - count(*) FROM owner_velto.config WHERE sistema = 'CAS' AND "
                        "nombre_parametro IN ('URL_VELTO', 'URL_ZURPA', 'URL_NOLFE_WEB');"),
         &faltantes);
    // BEGIN, the user check, owner parameter, owner function, municipality, server folder,
    // date; three statements per missing web-link parameter; the exit message; the systems and
    // one question per system; the two rollbacks.
    return 7 + 3 * faltantes.trimmed().toInt() + 1 + 1 + sistemas.trimmed().toInt() + 2;
}

bool RegistrarSentencias(const QProcessEnvironment &env)
{
    // ALTER SYSTEM cannot run inside a transaction block; read from standard input, psql sends
    // each statement on its own.
    return Psql(env, QStringLiteral("ALTER SYSTEM SET log_statement = 'all';\n"
                                    "ALTER SYSTEM SET log_connections = on;\n"
                                    "ALTER SYSTEM SET log_line_prefix = '%n ';\n"
                                    "SELECT pg_reload_conf();\n")) &&
           Psql(env, QStringLiteral("SELECT 1;")); // the reload has taken effect for new sessions
}

} // namespace bench

#include "login/frmLogin.h"

#include "mainwindow/FrmInicio.h"
#include "platform/ui/Ui.h"
#include "startup/Glob_PpalGeneral.h"
#include "startup/TerminarPrograma.h"

#include <QCloseEvent>
#include <QFont>

frmLogin &frmLogin::Instancia()
{
    // Lives as long as the process: its public properties outlive the window.
    static frmLogin *instancia = new frmLogin;
    return *instancia;
}

frmLogin::frmLogin()
    : QDialog(&FrmInicio::Instancia(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral(" Inicio de sesión a VELTO"));
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);
    setFixedSize(ui::Px(4155), ui::Px(1410));
}

void frmLogin::MostrarModal()
{
    Cargar();
    CentrarFormulario(*this);
    setModal(true);
    exec();
}

void frmLogin::Cargar() { setWindowIcon(FrmInicio::Instancia().windowIcon()); }

void frmLogin::reject()
{
    // Esc closes the window the same way as its close box.
    close();
}

void frmLogin::closeEvent(QCloseEvent *evento)
{
    // Closed before a connection opened at start-up: the program ends (under a test hook the
    // window just closes).
    if (!Glob_PpalGeneral.gbConectado && cerrar_inicio.toBool())
        TerminarPrograma();
    evento->accept();
    QDialog::done(QDialog::Rejected);
}

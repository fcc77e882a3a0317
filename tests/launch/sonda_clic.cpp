// Clicks one module's tile, as the account it runs as, and reports what the launcher showed.
//   sonda_clic <module code> <server home folder>
// Prints "panel\t<status panel 6>" and one "caja\t<text>" per system message box.

#include "launch/Lanzamiento.h"
#include "launch/TablaModulos.h"
#include "mainwindow/FrmInicio.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QStringList cajas;
    ui::ResponderMessageBoxEnTests([&cajas](const ui::MessageBoxMostrado &caja) {
        cajas.append(caja.texto);
        return int(ui::IDOK);
    });
    FrmInicio &principal = FrmInicio::Instancia();
    Glob_PpalGeneral.gfrmPrincipal = &principal; // as the program's entry sets it
    for (const FilaModulo &m : TablaModulos())
        principal.*PermisoModulo(m) = true;
    auto &g = Glob_PpalGeneral;
    g.gsVeltoHome = QString::fromLocal8Bit(argv[2]);
    g.gsUsuario = g.gsPassword = QStringLiteral("DEMO");
    g.gsParametros = g.gsUsuario + " " + g.gsPassword + " " + g.gsVeltoHome + " V.7.0.1";

    ClickEnModulo(QString::fromLocal8Bit(argv[1]));

    std::printf("panel\t%s\n", qPrintable(principal.TextoPanel(6)));
    for (const QString &caja : cajas)
        std::printf("caja\t%s\n", qPrintable(caja));
    return 0;
}

#include "mainwindow/FrmInicio.h"

#include "platform/ui/Ui.h"
#include "startup/Func_VeltoAPI.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include <array>

namespace {

// Status bar panel widths, in twips.
constexpr std::array<int, 6> kAnchoPanel = {9030, 700, 1605, 1940, 440, 660};

} // namespace

FrmInicio &FrmInicio::Instancia()
{
    // Lives as long as the process: other windows and the session state keep pointers to it.
    static FrmInicio *instancia = new FrmInicio;
    return *instancia;
}

FrmInicio::FrmInicio()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmInicio"));
    setWindowTitle(QStringLiteral("SOFTWARE VELTO"));
    setWindowIcon(QIcon(QStringLiteral(":/velto/icono.svg")));
    setFixedSize(ui::Px(14475), ui::Px(9435));

    barra_ = new QStatusBar(this);
    barra_->setObjectName(QStringLiteral("StatusBar1"));
    barra_->setSizeGripEnabled(false);
    QFont fuente;
    fuente.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    fuente.setPointSizeF(8.25);
    barra_->setFont(fuente);
    barra_->setGeometry(0, ui::Px(9120), ui::Px(14475), ui::Px(315));
    for (std::size_t i = 0; i < kAnchoPanel.size(); ++i) {
        auto *panel = new QLabel(barra_);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFixedWidth(ui::Px(kAnchoPanel[i]));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        barra_->addWidget(panel);
        paneles_[i] = panel;
    }
    paneles_[4]->setText(QStringLiteral("Prod"));
    paneles_[5]->setText(QStringLiteral(" ? "));
    paneles_[5]->setToolTip(QStringLiteral("Tipo de ejecución remota o local"));
    barra_->hide();
}

void FrmInicio::Mostrar()
{
    if (!cargado_) {
        cargado_ = true;
        Cargar();
    }
    show();
}

void FrmInicio::Cargar()
{
    CentrarFormulario(*this);
    mostrar_salir = true;
    GuardarConfgRegional();
    FijarConfgRegional();
    EscribirPanel(1, QStringLiteral("Ingrese nombre de Usuario y Contraseña"));
    EscribirPanel(2, QStringLiteral("V.7.0.1"));
}

void FrmInicio::Get_Mensaje_Salir()
{
    // The exit message is read from the catalogue once the session opens; until that reading
    // is in place the close asks nothing.
}

void FrmInicio::EscribirPanel(int panel, const QString &texto)
{
    if (panel >= 1 && panel <= static_cast<int>(paneles_.size()))
        paneles_[static_cast<std::size_t>(panel - 1)]->setText(texto);
}

QString FrmInicio::TextoPanel(int panel) const
{
    if (panel >= 1 && panel <= static_cast<int>(paneles_.size()))
        return paneles_[static_cast<std::size_t>(panel - 1)]->text();
    return {};
}

QStatusBar *FrmInicio::StatusBar1() const { return barra_; }

void CentrarFormulario(QWidget &ventana)
{
    if (ventana.isMaximized())
        return;
    const QScreen *pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect zona = pantalla->geometry();
    const QSize exterior = ventana.frameGeometry().size();
    ventana.move(zona.x() + (zona.width() - exterior.width()) / 2, zona.y() + (zona.height() - exterior.height()) / 2);
}

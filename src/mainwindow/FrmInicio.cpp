#include "mainwindow/FrmInicio.h"

#include "db/Consultas.h"
#include "db/ParametrosConfig.h"
#include "launch/Lanzamiento.h"
#include "launch/TablaModulos.h"
#include "login/frmLogin.h"
#include "mainwindow/ControlesInicio.h"
#include "mainwindow/PanelEstado.h"
#include "mainwindow/ZonaActiva.h"
#include "messages/Catalogo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/CentrarFormulario.h"
#include "platform/ui/Dibujo.h"
#include "platform/ui/Ui.h"
#include "session/FechaRegional.h"
#include "session/Func_VeltoAPI.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>

#include <array>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct RectTwips {
    int left, top, width, height;
};

void Ubicar(QWidget *w, const RectTwips &r) {
    w->setGeometry(ui::Px(r.left), ui::Px(r.top), ui::Px(r.width), ui::Px(r.height));
}

constexpr RectTwips kPicFondo = {0, 0, 14445, 9075};
constexpr RectTwips kLblModulos = {6840, 120, 8865, 8835};
constexpr RectTwips kLblURLs = {480, 6960, 6825, 1635};
constexpr RectTwips kStatusBar = {0, 9120, 14475, 315};
constexpr int kAnchoCliente = 14475;
constexpr int kAltoCliente = 9435;

// Tile overlays: one 400 x 40 picture per row, 48 pixels apart.
constexpr int kOverlayLeft = 8070, kOverlayTop = 630, kOverlayPaso = 720, kOverlayAncho = 6000, kOverlayAlto = 600;

// Tile hot spots in row order (BIE ... TES); they are not all alike.
constexpr std::array<RectTwips, 11> kHotSpotModulo = {{
    {8070, 600, 6000, 600},
    {8070, 1320, 6000, 600},
    {8070, 2040, 6000, 600},
    {8070, 2760, 5985, 615},
    {8070, 3540, 6000, 600},
    {8070, 4230, 6000, 600},
    {8070, 4950, 6000, 600},
    {8040, 5670, 6000, 600},
    {8070, 6390, 6000, 600},
    {8070, 7110, 6000, 600},
    {8070, 7830, 6000, 600},
}};

struct DefinicionEnlace {
    const char *imagen;
    const char *etiqueta;
    RectTwips rectImagen;
    RectTwips rectEtiqueta;
    const char *dibujo;
    QString (*direccion)();
    bool ocultarTrasClic;
    const char *sitio; // the name screen readers read
};

// The link addresses live in the login window, which keeps them after it has closed.
QString DireccionVelto() {
    return frmLogin::Instancia().sURL_VELTO;
}
QString DireccionZurpa() {
    return frmLogin::Instancia().sURL_ZURPA;
}
QString DireccionNolfe() {
    return frmLogin::Instancia().sURL_NOLFE_WEB;
}

const std::array<DefinicionEnlace, 3> kEnlaces = {{
    {"ImgURLVELTO",
     "lblURLVELTO",
     {960, 7890, 1590, 480},
     {960, 7920, 1575, 375},
     ":/velto/links/velto.svg",
     &DireccionVelto,
     true,
     "VELTO"},
    {"ImgURLZURPA",
     "lblURLZURPA",
     {2910, 7890, 1350, 480},
     {2910, 7890, 1335, 435},
     ":/velto/links/zurpa.svg",
     &DireccionZurpa,
     false,
     "Zurpa"},
    {"ImgURLNOLFE",
     "lblURLNOLFE",
     {4440, 7890, 2160, 480},
     {4470, 7920, 2145, 405},
     ":/velto/links/nolfe.svg",
     &DireccionNolfe,
     false,
     "Nolfe"},
}};

// Children of the background, topmost first: each overlay above its hot spot, every hot spot
// above the two area labels, Img below everything.
constexpr std::array<const char *, 31> kOrdenApilado = {
    "ImgURLVELTO", "lblURLVELTO", "ImgPER", "ImgCRE", "lblCRE",      "ImgTES",  "lblTES",      "ImgCAS",
    "lblCAS",      "ImgCTR",      "lblCTR", "ImgINV", "lblINV",      "ImgEST",  "lblEST",      "lblPER",
    "ImgCTA",      "lblCTA",      "ImgING", "lblING", "ImgPRE",      "lblPRE",  "ImgURLNOLFE", "lblURLNOLFE",
    "ImgURLZURPA", "lblURLZURPA", "ImgBIE", "lblBIE", "Lbl_MODULOS", "lblURLs", "Img"};

// Status bar panel widths, in twips.
constexpr std::array<int, 6> kAnchoPanel = {9030, 700, 1605, 1940, 440, 660};
// What each panel holds, as screen readers name it.
constexpr std::array<const char *, 6> kNombrePanel = {"Estado", "Versión", "Usuario", "Fecha", "Entorno", "Ejecución"};

const QString kVersion = QStringLiteral("V.7.0.1");

// Runs one step of a handler: a step that fails is skipped and the next one runs.
template <class Paso> void Atrapado(Paso &&paso) noexcept {
    try {
        paso();
    } catch (...) {
    }
}

// A text column: NULL is the empty text.
QString Texto(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}

// A 16-bit code column: NULL, or a value that is no 16-bit number, is 0.
std::int16_t Entero16(const QVariant &v) {
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(n);
}

// Screen readers take the window for what it is, a top-level window with its caption; a plain
// widget would be read as a nameless filler's parent.
QAccessibleInterface *FabricaVentana(const QString &clase, QObject *objeto) {
    if (clase == QLatin1String("FrmInicio") && objeto && objeto->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(objeto), QAccessible::Window);
    return nullptr;
}

} // namespace

FrmInicio &FrmInicio::Instancia() {
    // Lives as long as the process: other windows and the session state keep pointers to it.
    static FrmInicio *instancia = new FrmInicio;
    return *instancia;
}

FrmInicio::FrmInicio()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmInicio"));
    QAccessible::installFactory(&FabricaVentana);
    setWindowTitle(QStringLiteral("SOFTWARE VELTO"));
    setWindowIcon(ui::IconoPrograma());
    setFixedSize(ui::Px(kAnchoCliente), ui::Px(kAltoCliente));
    CrearControles();
    CrearBarraEstado();
    OrdenarControles();
}

void FrmInicio::CrearControles() {
    fondo_ = new FondoInicio(QStringLiteral("PicFondo"), QStringLiteral(":/velto/fondo.svg"), this);
    Ubicar(fondo_, kPicFondo);
    fondo_->alMover = [this] { MovimientoSobreZona(); };

    // Placed and sized by the load. It never shows a picture and has no handlers: it lets the
    // mouse through, so that moving over the bare background clears the highlights.
    img_ = new QLabel(fondo_);
    img_->setObjectName(QStringLiteral("Img"));
    img_->setScaledContents(true);
    img_->setAttribute(Qt::WA_TransparentForMouseEvents);

    areaModulos_ = new ZonaSensible(QStringLiteral("Lbl_MODULOS"), fondo_);
    Ubicar(areaModulos_, kLblModulos);
    areaModulos_->alMover = [this] { MovimientoSobreZona(); };
    areaEnlaces_ = new ZonaSensible(QStringLiteral("lblURLs"), fondo_);
    Ubicar(areaEnlaces_, kLblURLs);
    areaEnlaces_->alMover = [this] { MovimientoSobreZona(); };

    // Beside the background, not inside it: it lies above all of the background's controls.
    marco_ = new MarcoFoco(this);

    std::size_t i = 0;
    for (const FilaModulo &fila : TablaModulos()) {
        Modulo &m = modulos_[i];
        m.fila = &fila;
        m.imagen = new ImagenSuperpuesta(fila.imagen.toString(), fondo_);
        Ubicar(m.imagen, {kOverlayLeft, kOverlayTop + kOverlayPaso * (fila.fila - 1), kOverlayAncho, kOverlayAlto});
        m.etiqueta = new ZonaActiva(fila.etiqueta.toString(), ZonaActiva::Clase::Modulo, fila.nombre.toString(),
                                    m.imagen, marco_, fondo_);
        Ubicar(m.etiqueta, kHotSpotModulo[static_cast<std::size_t>(fila.fila - 1)]);
        m.etiqueta->alMover = [this, &m] { MovimientoSobreModulo(m); };
        const QString codigo = fila.codigo.toString();
        m.imagen->alHacerClic = [codigo] { ClickEnModulo(codigo); };
        // Enter and Space go through the overlay's own click, checks and messages included.
        m.etiqueta->alActivar = [&m] { m.imagen->alHacerClic(); };
        m.etiqueta->alEnfocar = [this, codigo](bool porTeclado) {
            if (porTeclado)
                ResaltarModulo(codigo);
        };
        ++i;
    }

    for (std::size_t j = 0; j < kEnlaces.size(); ++j) {
        const DefinicionEnlace &d = kEnlaces[j];
        Enlace &e = enlaces_[j];
        e.imagen = new ImagenSuperpuesta(QString::fromLatin1(d.imagen), fondo_);
        Ubicar(e.imagen, d.rectImagen);
        e.etiqueta = new ZonaActiva(QString::fromLatin1(d.etiqueta), ZonaActiva::Clase::Enlace,
                                    QString::fromUtf8(d.sitio), e.imagen, marco_, fondo_);
        Ubicar(e.etiqueta, d.rectEtiqueta);
        e.dibujo = QString::fromLatin1(d.dibujo);
        e.direccion = d.direccion;
        e.ocultarTrasClic = d.ocultarTrasClic;
        e.etiqueta->alMover = [this, &e] { MovimientoSobreEnlace(e); };
        e.imagen->alHacerClic = [this, &e] { ClicEnEnlace(e); };
        e.etiqueta->alActivar = [&e] { e.imagen->alHacerClic(); };
        e.etiqueta->alEnfocar = [this, &e](bool porTeclado) {
            if (porTeclado)
                EnfocarEnlace(e);
        };
        e.etiqueta->descripcion = [&e] { return DireccionEnlace(e.direccion()); };
    }

    // Tab runs down the tiles and then along the links; the arrow keys stay within each group.
    std::vector<ZonaActiva *> tiles, links;
    for (const Modulo &m : modulos_)
        tiles.push_back(m.etiqueta);
    for (const Enlace &e : enlaces_)
        links.push_back(e.etiqueta);
    ZonaActiva::Encadenar(tiles);
    ZonaActiva::Encadenar(links);
    ZonaActiva::EntrarConFlechas(*this, tiles);
    std::vector<ZonaActiva *> cadena = tiles;
    cadena.insert(cadena.end(), links.begin(), links.end());
    for (std::size_t k = 1; k < cadena.size(); ++k)
        setTabOrder(cadena[k - 1], cadena[k]);
    // The window itself holds the focus until the keyboard moves it: a mouse user has no
    // unseen focus on a tile that Enter would start.
    setFocus(Qt::OtherFocusReason);
}

void FrmInicio::CrearBarraEstado() {
    barra_ = new QStatusBar(this);
    barra_->setObjectName(QStringLiteral("StatusBar1"));
    barra_->setSizeGripEnabled(false);
    QFont fuente;
    // The classic face where it scales; Windows' own "MS Sans Serif" is a bitmap face, and its
    // TrueType successor stands in for it there.
    fuente.setFamilies(ui::SinCarasDeMapaDeBits({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                                 QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}));
    fuente.setPointSizeF(8.25);
    fuente.setWeight(QFont::Normal);
    fuente.setItalic(false);
    barra_->setFont(fuente);
    Ubicar(barra_, kStatusBar);
    // The panels sit at fixed places, each as wide as given, so the bar's own layout is not
    // used; each panel draws a sunken box inset a little, which leaves a gap between panels.
    barra_->setStyleSheet(
        QStringLiteral("QStatusBar { background: #E3E8EE; border-top: 1px solid #C4CCD6; }"
                       "QStatusBar > QLabel { margin: 3px 1px 2px 0px; padding: 0px 0px 0px 1px; color: #1F2D3D;"
                       " border: 1px solid; border-color: #A3AEBB #FFFFFF #FFFFFF #A3AEBB; }"));
    const int alto = ui::Px(kStatusBar.height);
    int izquierda = 0; // twips, so that the panels' places do not drift by rounding
    for (std::size_t i = 0; i < kAnchoPanel.size(); ++i) {
        auto *panel = new PanelEstado(QStringLiteral("Panel%1").arg(i + 1), QString::fromUtf8(kNombrePanel[i]), barra_);
        panel->setGeometry(ui::Px(izquierda), 0, ui::Px(kAnchoPanel[i]), alto);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The sunken box and its padding are the inset: no indent of half an "x" on top of it,
        // which would cut "Remoto" and "Prod" in the faces that stand in for the original font.
        panel->setIndent(0);
        izquierda += kAnchoPanel[i];
        paneles_[i] = panel;
    }
    paneles_[4]->setText(QStringLiteral("Prod"));
    paneles_[5]->setText(QStringLiteral(" ? "));
    paneles_[5]->setToolTip(QStringLiteral("Tipo de ejecución remota o local"));
    barra_->hide();
    // The bar stays hidden until the login is over. Its layout requests (its panels' texts post
    // them) would measure the bar's font, and so load it, for a bar nobody sees.
    barra_->installEventFilter(this);
}

bool FrmInicio::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == barra_) {
        if (evento->type() == QEvent::LayoutRequest && barra_->isHidden()) {
            barraPorReformar_ = true;
            return true;
        }
        if (evento->type() == QEvent::Show && barraPorReformar_) {
            barraPorReformar_ = false;
            QCoreApplication::postEvent(barra_, new QEvent(QEvent::LayoutRequest));
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmInicio::OrdenarControles() {
    // raise() puts a control on top of its siblings: raising from the bottom of the list to its
    // top leaves them in the list's order.
    for (auto it = kOrdenApilado.rbegin(); it != kOrdenApilado.rend(); ++it) {
        if (QWidget *w = fondo_->findChild<QWidget *>(QString::fromLatin1(*it), Qt::FindDirectChildrenOnly))
            w->raise();
    }
}

void FrmInicio::Mostrar() {
    if (!cargado_) {
        cargado_ = true;
        Cargar();
    }
    show();
}

void FrmInicio::Cargar() {
    img_->setGeometry(0, 0, ui::Px(kAnchoCliente), ui::Px(kAltoCliente) - ui::Px(kStatusBar.height));
    CentrarFormulario(*this);
    mostrar_salir = true;
    Atrapado([] {
        GuardarConfgRegional();
        FijarConfgRegional();
    });
    EscribirPanel(1, QStringLiteral("Ingrese nombre de Usuario y Contraseña"));
    EscribirPanel(2, kVersion);
}

bool FrmInicio::event(QEvent *evento) {
    const bool resultado = QWidget::event(evento);
    if (evento->type() == QEvent::WindowActivate)
        Atrapado([this] { PrimeraActivacion(); });
    return resultado;
}

void FrmInicio::PrimeraActivacion() {
    EstadoSesion &g = Glob_PpalGeneral;
    // Only the first activation after a login does anything. The message boxes it may show
    // activate the window again when they close: those activations find it busy.
    if (!g.gbPrimeraVez || !g.gbConectado || activando_)
        return;
    activando_ = true;

    // The date the session opening has just read, or the server's when it could not.
    const std::optional<QDate> leida = std::exchange(g.gdFechaServidor, std::nullopt);
    Atrapado([&] { EscribirPanel(4, FechaCortaRegional(leida ? *leida : FechaServidor(false).date())); });
    Atrapado([this] {
        for (const Modulo &m : modulos_)
            if (m.fila->codigo == u"BIE" || m.fila->codigo == u"PRE")
                m.imagen->hide();
        enlaces_[0].imagen->hide();
    });

    bool sinSistemas = false;
    Atrapado([&] { sinSistemas = !CargarSistemasUsuario(); });
    if (sinSistemas) {
        // The user's own regional settings come back although no exit is confirmed: the program
        // ends right after this and would otherwise leave them changed.
        Atrapado([this] {
            mostrar_salir = false;
            RestaurarConfgRegional();
            close();
        });
    }

    // The session goes on without a main connection; its transaction is discarded.
    if (g.gcnConexion) {
        Atrapado([&] { g.gcnConexion->RollbackTrans(); });
        Atrapado([&] { g.gcnConexion->Close(); });
    }
    g.gcnConexion.reset();

    g.gsParametros = g.gsUsuario + u' ' + g.gsPassword + u' ' + g.gsVeltoHome + u' ' + kVersion;
    g.gbPrimeraVez = false;
    activando_ = false;

    if (sinSistemas)
        TerminarPrograma();
}

void FrmInicio::PedirNuevoIngreso() {
    frmLogin &login = frmLogin::Instancia();
    login.cerrar_inicio = false;
    login.MostrarModal();
}

void FrmInicio::Get_Mensaje_Salir() {
    const QString sql = QStringLiteral("SELECT mensaje,boton,tipo_ventana,boton_default,titulo,help FROM ") +
                        NombreConOwner(QStringLiteral("errores_vb")) + QStringLiteral("  WHERE codigo_error=58");
    std::unique_ptr<ado::Recordset> rs;
    bool abierta = false;
    Atrapado([&] { abierta = AbrirConsulta(sql, rs, true); });
    if (!abierta) {
        Atrapado([] { MostrarMensaje(58); });
        TerminarPrograma();
        return;
    }
    // A row that cannot be read whole leaves the exit message as it was.
    Atrapado([&] {
        if (rs->RecordCount() < 1)
            return;
        rs->MoveFirst();
        const QString texto = Texto(rs->Fields(0));
        const std::int16_t boton = Entero16(rs->Fields(1));
        const std::int16_t tipoVentana = Entero16(rs->Fields(2));
        const std::int16_t botonDefault = Entero16(rs->Fields(3));
        const QString titulo = Texto(rs->Fields(4));
        const QString ayuda = Texto(rs->Fields(5));
        EstadoSesion &g = Glob_PpalGeneral;
        g.gsMsgSalirTexto = texto;
        g.giMsgSalirBoton = boton;
        g.giMsgSalirTipoVentana = tipoVentana;
        g.giMsgSalirBotonDefault = botonDefault;
        g.gsMsgSalirTitulo = titulo;
        g.gsMsgSalirHelp = ayuda;
    });
}

void FrmInicio::closeEvent(QCloseEvent *evento) {
    if (!mostrar_salir) {
        evento->accept();
        return;
    }
    const EstadoSesion &g = Glob_PpalGeneral;
    // A sum beyond the 16-bit styles shows OK alone, so that the user can still leave.
    const int suma = int(g.giMsgSalirTipoVentana) + int(g.giMsgSalirBoton) + int(g.giMsgSalirBotonDefault);
    const int estilo = suma >= 0 && suma <= std::numeric_limits<std::int16_t>::max() ? suma : 0;
    int respuesta = ui::IDCANCEL;
    Atrapado([&] {
        respuesta = ui::MessageBoxSistema(g.gsMsgSalirTexto, g.gsMsgSalirTitulo, estilo, g.gsMsgSalirHelp, this);
    });
    if (respuesta != ui::IDYES && respuesta != ui::IDOK) {
        evento->ignore();
        return;
    }
    Atrapado([] { RestaurarConfgRegional(); });
    evento->accept();
}

void FrmInicio::paintEvent(QPaintEvent *evento) {
    // The thin strips between the background box, the status bar and the window's edge show
    // the artwork's edges drawn out.
    QPainter pintor(this);
    const QRect arriba(0, 0, width(), barra_->geometry().top());
    pintor.setClipRect(arriba);
    PintarFondoExtendido(pintor, QStringLiteral(":/velto/fondo.svg"), devicePixelRatioF(), evento->region() & arriba,
                         arriba);
}

void FrmInicio::EscribirPanel(int panel, const QString &texto) {
    if (panel >= 1 && panel <= static_cast<int>(paneles_.size()))
        paneles_[static_cast<std::size_t>(panel - 1)]->FijarTexto(texto);
}

QString FrmInicio::TextoPanel(int panel) const {
    if (panel >= 1 && panel <= static_cast<int>(paneles_.size()))
        return paneles_[static_cast<std::size_t>(panel - 1)]->text();
    return {};
}

QStatusBar *FrmInicio::StatusBar1() const {
    return barra_;
}


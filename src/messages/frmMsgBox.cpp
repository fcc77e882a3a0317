#include "messages/frmMsgBox.h"

#include "platform/ui/Dibujo.h"
#include "session/TituloAplicacion.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Design of the window, in twips.
constexpr int kAnchoCliente = 3990;
constexpr int kAltoCliente = 1455;
constexpr int kAnchoTexto = 2800;
constexpr int kDesplazamientoPar = 500; // centres the two buttons of the yes/no set
constexpr int kMargenInferior = 450;    // from the window's outer bottom edge to the buttons
// Together with the text's top of 264 and kMargenInferior this leaves 264 + 500 - 450 = 314 twips
// between the text and the buttons, however tall the text is.
constexpr int kAltoExtra = 500;
// The buttons never end closer than this to the client area's bottom, whatever the frame.
constexpr int kHolguraMinimaPx = 4;

// ImageList1: 1 error, 2 question, 3 warning, 4 information; 32 x 32.
constexpr int kLadoIcono = 32;
// Pictures are numbered from 1, so picture n is entry n - 1.
const char *const kImageList1[] = {
    ":/velto/msgbox/error.svg",
    ":/velto/msgbox/pregunta.svg",
    ":/velto/msgbox/advertencia.svg",
    ":/velto/msgbox/informacion.svg",
};

struct Boton {
    const char *caption;
    int respuesta;
};

std::function<void(frmMsgBox &)> &Responder()
{
    static std::function<void(frmMsgBox &)> responder;
    return responder;
}

// v / 16 rounded to the nearest whole number, a half going to the even neighbour.
int RedondeoPar(int v, int divisor)
{
    const double x = static_cast<double>(v) / divisor;
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (resto > 0.5)
        return static_cast<int>(piso) + 1;
    if (resto < 0.5)
        return static_cast<int>(piso);
    // An exact half: 24 / 16 = 1.5 gives 2, and 40 / 16 = 2.5 gives 2 as well.
    const int p = static_cast<int>(piso);
    return p % 2 == 0 ? p : p + 1;
}

// The label shows a carriage return alone, a line feed alone or the pair as one line break.
QString TextoParaMostrar(QString texto)
{
    // The pair is replaced first; otherwise its two characters would become two line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}


} // namespace

frmMsgBox &frmMsgBox::Instancia()
{
    // Lives until the process ends, like the program's other windows; never parented.
    static frmMsgBox *instancia = new frmMsgBox;
    return *instancia;
}

frmMsgBox::frmMsgBox()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(QStringLiteral("Titulo"));
    setFixedSize(ui::Px(kAnchoCliente), ui::Px(kAltoCliente));
    // The program's icon, as on its other windows; without one the window manager shows its own.
    setWindowIcon(ui::IconoPrograma());
}

void frmMsgBox::ResponderEnTests(std::function<void(frmMsgBox &)> responder)
{
    Responder() = std::move(responder);
}

// Takes the control number 1 to 3. Any other number gives nullptr, including the 0 that
// indiceDefault_ holds when there is no button; so does a valid one while the window is unloaded.
QPushButton *frmMsgBox::CmdGenerico(int indice) const
{
    if (indice < 1 || indice > 3)
        return nullptr;
    return cmd_[static_cast<std::size_t>(indice - 1)];
}

QStringList frmMsgBox::BotonesVisibles() const
{
    QStringList captions;
    // isHidden looks at the button's own state, so the captions can be read before the window
    // itself is on screen.
    for (const QPushButton *b : cmd_)
        if (b && !b->isHidden())
            captions << b->text();
    return captions;
}

void frmMsgBox::MostrarModal()
{
    Unload(); // every show starts from the design state
    Cargar();
    if (Responder()) {
        // exec makes the dialog modal by itself, but show does not, so the modality is set here
        // for a responder.
        setWindowModality(Qt::ApplicationModal);
        show();
        Activar(); // the offscreen platform may never activate the window
        Responder()(*this);
        if (isVisible())
            hide();
        return;
    }
    // Returns once the window hides, by a button or by closing it. Its own return value is not
    // used, because the answer is in Resultado.
    exec();
}

void frmMsgBox::Ubicar(QWidget *w, const RectTwips &r)
{
    w->setGeometry(ui::Px(r.left), ui::Px(r.top), ui::Px(r.width), ui::Px(r.height));
}

void frmMsgBox::CrearControles()
{
    // Title and size are set again because the last message left its own title and the height of
    // its own text.
    setWindowTitle(QStringLiteral("Titulo"));
    setFixedSize(ui::Px(kAnchoCliente), ui::Px(kAltoCliente));

    pic_ = new QLabel(this);
    pic_->setObjectName(QStringLiteral("PICTipo"));
    pic_->setProperty("recurso", QString());
    // The 32 x 32 picture is shown whole (the design box of 384 twips is 25 pixels here).
    pic_->setGeometry(ui::Px(120), ui::Px(216), kLadoIcono, kLadoIcono);
    pic_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("TextoMensaje"));
    QFont fuente;
    fuente.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(7.5);
    fuente.setWeight(QFont::Normal);
    texto_->setFont(fuente);
    texto_->setTextFormat(Qt::PlainText); // database texts are never markup
    texto_->setWordWrap(true);
    texto_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texto_->setMargin(0);
    texto_->installEventFilter(this);
    // Positions are kept in twips beside the widgets, and Activar computes from these values
    // rather than from rounded pixels.
    textoTwips_ = {700, 264, kAnchoTexto, 180};
    Ubicar(texto_, textoTwips_);
    PonerTexto(QStringLiteral("Label1"));

    constexpr RectTwips diseno[3] = {{468, 1068, 900, 336}, {1464, 1068, 984, 336}, {2544, 1068, 984, 336}};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QStringLiteral("Generico%1").arg(i + 1), this);
        b->setObjectName(QStringLiteral("CmdGenerico%1").arg(i + 1));
        b->setProperty("Index", i + 1);
        b->setProperty("Tag", QString());
        // Enter then presses the button that has the focus, not just the one chosen as default.
        b->setAutoDefault(true);
        b->installEventFilter(this); // its access key without Alt
        connect(b, &QPushButton::clicked, this, [this, i] { Pulsado(i + 1); });
        cmd_[static_cast<std::size_t>(i)] = b;
        cmdTwips_[static_cast<std::size_t>(i)] = diseno[i];
        Ubicar(b, diseno[i]);
    }
}

void frmMsgBox::Cargar()
{
    CrearControles();
    cargado_ = true;
    centrado_ = false;

    // The order matters: PrepararBotones fills posicion_, which the captions and ElegirDefault
    // read. The text must have its height before the window is shown, because Activar derives the
    // window's height from it.
    PrepararBotones();
    PonerCaptionsPropios();
    PonerIcono();

    punteroGuardado_ = ui::PunteroActual();
    ui::FijarPuntero(ui::Puntero::Default);

    setWindowTitle(titulo);
    PonerTexto(Mensaje);
    ElegirDefault();
}

void frmMsgBox::PrepararBotones()
{
    // An explicit hide is needed: a child that was never hidden would appear together with the
    // window.
    for (QPushButton *b : cmd_)
        b->hide();
    // Maps the order of the used buttons to their control numbers, with 0 for no button. The set
    // Aceptar/Cancelar gives 2, 3, 0, because control 1 is not used.
    posicion_ = {0, 0, 0};

    // Per set: the caption and answer of controls 1..3 (nullptr: the control is not used).
    static const Boton sets[5][3] = {
        {{nullptr, 0}, {"Aceptar", ui::IDOK}, {nullptr, 0}},
        {{nullptr, 0}, {"Aceptar", ui::IDOK}, {"Cancelar", ui::IDCANCEL}},
        {{"Abortar", ui::IDABORT}, {"Reintentar", ui::IDRETRY}, {"Ignorar", ui::IDIGNORE}},
        {{"Si", ui::IDYES}, {"No", ui::IDNO}, {"Cancelar", ui::IDCANCEL}},
        {{nullptr, 0}, {"Si", ui::IDYES}, {"No", ui::IDNO}},
    };
    // With an unknown set posicion_ stays at zeros, so the window opens without buttons and can
    // only be closed, which answers IDCANCEL.
    if (TipoBotones < 0 || TipoBotones > 4) {
        ui::MessageBoxSistema(QStringLiteral("Error en la definición del Error en la Tabla ERROR_DB"),
                              TituloAplicacion(), 0);
        return;
    }
    std::size_t usados = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Boton &b = sets[TipoBotones][i];
        if (!b.caption)
            continue;
        cmd_[i]->setText(QString::fromUtf8(b.caption));
        cmd_[i]->setProperty("Tag", QString::number(b.respuesta));
        cmd_[i]->show();
        posicion_[usados++] = static_cast<int>(i) + 1;
    }
    // The left edges move from 1464 and 2544 to 964 and 2044; the pair then spans 964 to 3028,
    // whose middle, 1996, is about half of the 3990 wide client area.
    if (TipoBotones == 4) {
        for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
            cmdTwips_[i].left -= kDesplazamientoPar;
            Ubicar(cmd_[i], cmdTwips_[i]);
        }
    }
}

// Items go to the used buttons in order: "Guardar,Salir" with set 1 labels controls 2 and 3. The
// Tag is untouched, so the answers remain those of the set, and a button without an item gets an
// empty caption.
void frmMsgBox::PonerCaptionsPropios()
{
    if (TextoBotones.isEmpty())
        return;
    for (std::size_t n = 0; n < 3; ++n)
        if (posicion_[n] != 0)
            CmdGenerico(posicion_[n])
                ->setText(ObtenerItem(TextoBotones, QStringLiteral(","), static_cast<std::int16_t>(n + 1)));
}

void frmMsgBox::PonerIcono()
{
    // 16, 32, 48 and 64 give pictures 1 to 4. A value that rounds outside that range, such as 0,
    // shows no picture.
    const int imagen = RedondeoPar(TipoMensaje, 16);
    if (imagen < 1 || imagen > 4)
        return;
    const QString recurso = QString::fromLatin1(kImageList1[imagen - 1]);
    const QPixmap dibujo = ui::Dibujo(recurso, devicePixelRatioF());
    if (dibujo.isNull())
        return; // a missing picture leaves the box empty
    pic_->setPixmap(dibujo);
    pic_->setProperty("recurso", recurso);
}

void frmMsgBox::PonerTexto(const QString &texto)
{
    texto_->setText(TextoParaMostrar(texto));
    QString enUnaLinea = texto;
    // The tooltip holds the message on one line; a carriage return and line feed pair becomes two
    // spaces.
    enUnaLinea.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto_->setToolTip(enUnaLinea);
    // Wraps at its width and takes the height of its text.
    const int ancho = ui::Px(kAnchoTexto);
    texto_->resize(ancho, std::max(texto_->heightForWidth(ancho), 1));
}

void frmMsgBox::ElegirDefault()
{
    // The default is a place among the used buttons, not a control number. With set 4 (Si, No),
    // 256 gives place 1, which posicion_ maps to control 3, the No button.
    int orden = -1;
    switch (DefaultBotones) {
    case 0:
        orden = 0;
        break;
    case 256:
        orden = 1;
        break;
    case 512:
        orden = 2;
        break;
    default:
        break;
    }
    if (posicion_[0] == 0) {
        // No button at all: the set's own error has been shown already.
        indiceDefault_ = 0;
        return;
    }
    // This also catches a valid value that points past the set, such as 256 with the single
    // Aceptar button. The first used button is then the default.
    if (orden < 0 || posicion_[static_cast<std::size_t>(orden)] == 0) {
        ui::MessageBoxSistema(QStringLiteral("Error en el default de Boton para este Error de tabla ERROR_VB"),
                              TituloAplicacion(), 0);
        orden = 0;
    }
    indiceDefault_ = posicion_[static_cast<std::size_t>(orden)];
}

// Can run several times for one message, on showing and on each activation, so it computes the
// layout anew from stored values instead of adding to the current one. Each run also resets
// Resultado and returns the focus to the default button.
void frmMsgBox::Activar()
{
    // Window events can arrive while no controls exist, before the first load or after Unload, and
    // the code below uses them without a test.
    if (!cargado_)
        return;
    const int anchoTexto = ui::Px(kAnchoTexto);
    if (texto_->width() > anchoTexto)
        texto_->resize(anchoTexto, texto_->height());

    // Outer height in twips, title bar and borders included.
    const int altoVentana = 2 * textoTwips_.top + ui::Twips(texto_->height()) + cmdTwips_[0].height + kAltoExtra;
    int inferiorBotones = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        // With a text 180 twips high the outer height is 528 + 180 + 336 + 500 = 1544, and the
        // buttons start at 1544 - 450 - 336 = 758.
        cmdTwips_[i].top = altoVentana - kMargenInferior - cmdTwips_[i].height;
        Ubicar(cmd_[i], cmdTwips_[i]);
        // QRect::bottom is the last row inside the rectangle, so 1 is added to get the edge.
        inferiorBotones = std::max(inferiorBotones, cmd_[i]->geometry().bottom() + 1);
    }
    const int marco = std::max(0, frameGeometry().height() - geometry().height());
    // The computed height includes the frame, which is taken off here. With a thick frame the rest
    // could cut the buttons, so the larger of the two heights is used.
    const int altoCliente = std::max(ui::Px(altoVentana) - marco, inferiorBotones + kHolguraMinimaPx);
    const QSize cliente(ui::Px(kAnchoCliente), altoCliente);
    if (minimumSize() != cliente || maximumSize() != cliente)
        setFixedSize(cliente);

    // Centred once per load, so a window the user has moved stays there when it is activated
    // again.
    if (!centrado_) {
        if (const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect marcoVentana = frameGeometry();
            marcoVentana.moveCenter(pantalla->availableGeometry().center());
            move(marcoVentana.topLeft());
        }
        centrado_ = true;
    }

    // Closing without a button answers as the last visible button; with none, as Cancel.
    Resultado = ui::IDCANCEL;
    // Counts 2, 1, 0 without the unsigned index passing below zero. Closing Si/No/Cancelar
    // therefore answers Cancelar, and closing Si/No answers No.
    for (std::size_t i = 3; i-- > 0;) {
        if (!cmd_[i]->isHidden()) {
            Resultado = static_cast<std::int16_t>(cmd_[i]->property("Tag").toString().toInt());
            break;
        }
    }

    for (QPushButton *b : cmd_)
        b->setFocusPolicy(b->isHidden() ? Qt::NoFocus : Qt::StrongFocus);
    setTabOrder(cmd_[0], cmd_[1]);
    setTabOrder(cmd_[1], cmd_[2]);

    if (QPushButton *porDefecto = CmdGenerico(indiceDefault_)) {
        porDefecto->setDefault(true);
        porDefecto->setFocus(Qt::OtherFocusReason);
    }
}

void frmMsgBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On screen the window's own ratio is known: the picture drawn for it.
    PonerIcono();
    Activar();
}

bool frmMsgBox::event(QEvent *event)
{
    const bool resultado = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Activar();
    // Moved to a screen of another ratio.
    if (event->type() == QEvent::ScreenChangeInternal && cargado_)
        PonerIcono();
    return resultado;
}

bool frmMsgBox::eventFilter(QObject *watched, QEvent *event)
{
    // A caption with an access key ("&Reintentar") answers Alt+R and, as in a system message
    // box, the letter alone while a button has the focus.
    if (event->type() == QEvent::KeyPress && PulsarPorTecla(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == texto_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *raton = static_cast<QMouseEvent *>(event);
        // The release must fall inside the label, so dragging off it cancels the copy. The
        // clipboard gets Mensaje with its original line breaks, not the text adapted for the
        // label.
        if (raton->button() == Qt::LeftButton && texto_->rect().contains(raton->position().toPoint()))
            QGuiApplication::clipboard()->setText(Mensaje);
    }
    return QDialog::eventFilter(watched, event);
}

bool frmMsgBox::PulsarPorTecla(const QKeyEvent &tecla)
{
    // Auto-repeat is ignored, so a key held down from before cannot answer the message.
    // Combinations with Ctrl or Meta are left to normal handling.
    if (!cargado_ || tecla.isAutoRepeat() ||
        (tecla.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier)) != Qt::NoModifier)
        return false;
    // With Alt some systems give no text: the key itself names the letter.
    QString letra = tecla.text();
    // Qt's codes for keys such as Escape or the arrows lie above 0xFFFF and are not taken for
    // letters.
    if (letra.isEmpty() && tecla.key() > 0 && tecla.key() <= 0xFFFF)
        letra = QChar(tecla.key());
    if (letra.size() != 1 || !letra.at(0).isLetterOrNumber())
        return false;
    // Comparing key sequences ignores case, and a caption without an access key gives an empty
    // sequence, which never matches.
    const QKeySequence buscada = QKeySequence::mnemonic(QLatin1Char('&') + letra);
    QList<QPushButton *> conLaTecla;
    for (QPushButton *b : cmd_)
        if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == buscada)
            conLaTecla << b;
    if (conLaTecla.isEmpty())
        return false;
    if (conLaTecla.size() == 1) {
        conLaTecla.first()->click();
        return true;
    }
    // Two buttons with one key: the key moves the focus between them, as Alt does.
    const qsizetype actual = conLaTecla.indexOf(qobject_cast<QPushButton *>(focusWidget()));
    // When none of these buttons has the focus, actual is -1 and the first one gets it; from the
    // last one the remainder leads back to the first.
    conLaTecla.at((actual + 1) % conLaTecla.size())->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// Runs inside the button's own clicked signal, so it only hides the window; the buttons are
// deleted later, in Unload, after MostrarModal has returned.
void frmMsgBox::Pulsado(int indice)
{
    Resultado = static_cast<std::int16_t>(CmdGenerico(indice)->property("Tag").toString().toInt());
    hide();
}

// Does nothing when the window is not loaded, so MostrarModal can call it before every show.
void frmMsgBox::Unload()
{
    if (!cargado_)
        return;
    hide();
    // Cleared before the repaints and deletions, so an activation or key press arriving meanwhile
    // no longer reaches the controls.
    cargado_ = false;
    ui::FijarPuntero(punteroGuardado_);

    // The windows underneath repaint at once instead of waiting for the event loop.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->repaint();

    delete pic_;
    delete texto_;
    for (QPushButton *&b : cmd_) {
        delete b;
        // The null pointers matter: CmdGenerico and BotonesVisibles can still be called while the
        // window is unloaded.
        b = nullptr;
    }
    pic_ = nullptr;
    texto_ = nullptr;
    indiceDefault_ = 0;
    posicion_ = {0, 0, 0};
    setWindowTitle(QStringLiteral("Titulo"));
}

// Returns item n, counted from 1. For "a,b" and n = 2 the rest goes from ",a,b" to "a,b," and then
// to "b,,", so the result is "b". One leading separator in the list is not counted as an empty
// item.
QString ObtenerItem(const QString &lista, const QString &separador, std::int16_t n)
{
    if (separador.isEmpty())
        return {};
    QString resto = lista.startsWith(separador) ? lista : separador + lista;
    for (int i = 0; i < n; ++i) {
        const qsizetype corte = resto.indexOf(separador);
        // Appending a separator on each turn means the search always finds one, so an n beyond the
        // last item gives an empty string.
        resto = resto.mid(corte + separador.size()) + separador;
    }
    return resto.left(resto.indexOf(separador));
}

#include "login/frmLogin.h"

#include "db/Conexion.h"
#include "db/Consultas.h"
#include "db/ConsultasVerificador.h"
#include "db/CuentaVerificador.h"
#include "db/Plantillas.h"
#include "login/ContinuarIngreso.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "platform/os/Os.h"
#include "platform/ui/CentrarFormulario.h"
#include "platform/ui/Dibujo.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "session/VentanaPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <memory>

namespace {

struct RectTwips {
    int left, top, width, height;
};

void Ubicar(QWidget *w, const RectTwips &r)
{
    w->setGeometry(ui::Px(r.left), ui::Px(r.top), ui::Px(r.width), ui::Px(r.height));
}

QFont FuenteVentana(bool negrita)
{
    static const QStringList familias = ui::FamiliasDesdeLaInstalada(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont fuente;
    fuente.setFamilies(familias);
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(8.25);
    fuente.setBold(negrita);
    return fuente;
}

// A step whose failure is skipped: the next one still runs. No exception may leave an event
// handler of the window.
template <typename Paso> bool Atrapado(Paso &&paso)
{
    try {
        paso();
        return true;
    } catch (const ado::ClientError &) {
    } catch (const std::exception &) {
    }
    return false;
}

// The upper-case form of typed text, character by character (a letter without a one-character
// capital, such as ß, stays as it is). Empty when the text is not printable: control keys and
// shortcuts pass unchanged.
QString Mayusculas(const QString &texto)
{
    QString resultado;
    for (const char32_t c : texto.toUcs4()) {
        if (!QChar::isPrint(c))
            return {};
        const char32_t mayuscula = QChar::toUpper(c);
        resultado.append(QString::fromUcs4(&mayuscula, 1));
    }
    return resultado;
}

// The password box shows a "*" for each character, whatever the platform's own mask is.
class EstiloClave : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One of the two boxes: whole text selected on focus, typed characters in upper case (pasted
// text is left alone), Enter and Esc handled by the window.
class CajaLogin : public QLineEdit {
public:
    CajaLogin(frmLogin &ventana, bool esPassword) : QLineEdit(&ventana), ventana_(ventana), esPassword_(esPassword) {}

protected:
    void focusInEvent(QFocusEvent *evento) override
    {
        QLineEdit::focusInEvent(evento);
        selectAll();
        if (esPassword_)
            ventana_.FocoEnPassword();
    }

    void keyPressEvent(QKeyEvent *evento) override
    {
        switch (evento->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            evento->accept(); // no character, no beep, nothing for the dialog
            esPassword_ ? ventana_.EnterEnPassword() : ventana_.EnterEnUsuario();
            return;
        case Qt::Key_Escape:
            evento->accept();
            esPassword_ ? ventana_.EscEnPassword() : ventana_.EscEnUsuario();
            return;
        default:
            break;
        }
        const bool atajo = evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const QString mayusculas = atajo ? QString() : Mayusculas(evento->text());
        if (mayusculas.isEmpty() || mayusculas == evento->text()) {
            QLineEdit::keyPressEvent(evento);
            return;
        }
        QKeyEvent convertido(evento->type(), evento->key(), evento->modifiers(), evento->nativeScanCode(),
                             evento->nativeVirtualKey(), evento->nativeModifiers(), mayusculas,
                             evento->isAutoRepeat(), evento->count());
        QLineEdit::keyPressEvent(&convertido);
        evento->setAccepted(convertido.isAccepted());
    }

    // Characters composed by an input method are typed characters too.
    void inputMethodEvent(QInputMethodEvent *evento) override
    {
        const QString mayusculas = Mayusculas(evento->commitString());
        if (mayusculas.isEmpty() || mayusculas == evento->commitString()) {
            QLineEdit::inputMethodEvent(evento);
            return;
        }
        QInputMethodEvent convertido(evento->preeditString(), evento->attributes());
        convertido.setCommitString(mayusculas, evento->replacementStart(), evento->replacementLength());
        QLineEdit::inputMethodEvent(&convertido);
        evento->setAccepted(convertido.isAccepted());
    }

private:
    frmLogin &ventana_;
    bool esPassword_;
};

} // namespace

frmLogin &frmLogin::Instancia()
{
    // Lives as long as the process: its public properties outlive the window.
    static frmLogin *instancia = new frmLogin;
    return *instancia;
}

namespace {

// The login window stays over the main window that owns it.
QWidget *VentanaDuena()
{
    VentanaPrincipal *principal = Glob_PpalGeneral.gfrmPrincipal;
    return principal ? &principal->Ventana() : nullptr;
}

} // namespace

frmLogin::frmLogin()
    : QDialog(VentanaDuena(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral(" Inicio de sesión a VELTO"));
    setFont(FuenteVentana(false));
    setFixedSize(ui::Px(4155), ui::Px(1410));
    CrearControles();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmLogin::VentanaActivaCambiada);
}

void frmLogin::CrearControles()
{
    constexpr RectTwips posLabels[2] = {{840, 360, 855, 195}, {840, 885, 1185, 255}};
    const QString captions[2] = {QStringLiteral("Usuario: "), QStringLiteral("Contraseña: ")};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(captions[i], this);
        l->setObjectName(QStringLiteral("lblLabels%1").arg(i));
        l->setProperty("Index", i);
        l->setFont(FuenteVentana(true));
        QPalette colores = l->palette();
        colores.setColor(QPalette::WindowText, QColor(0, 64, 64));
        l->setPalette(colores);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Ubicar(l, posLabels[i]);
        lblLabels_[i] = l;
    }

    textLoginName_ = new CajaLogin(*this, false);
    textPassword_ = new CajaLogin(*this, true);
    textLoginName_->setObjectName(QStringLiteral("textLoginName"));
    textPassword_->setObjectName(QStringLiteral("textPassword"));
    Ubicar(textLoginName_, {1980, 315, 1575, 285});
    Ubicar(textPassword_, {1980, 840, 1575, 285});
    for (QLineEdit *caja : {textLoginName_, textPassword_}) {
        QPalette colores = caja->palette();
        colores.setColor(QPalette::Base, Qt::white);
        caja->setPalette(colores);
        caja->setFocusPolicy(Qt::StrongFocus);
    }
    // Each box is named by its label for assistive technology (the label's colon and blank
    // are not read); the label itself points at its box.
    lblLabels_[0]->setBuddy(textLoginName_);
    lblLabels_[1]->setBuddy(textPassword_);
    textLoginName_->setAccessibleName(QStringLiteral("Usuario"));
    textPassword_->setAccessibleName(QStringLiteral("Contraseña"));
    textPassword_->setEchoMode(QLineEdit::Password);
    auto *estilo = new EstiloClave();
    estilo->setParent(this); // a proxy style is not owned by the widgets that use it
    textPassword_->setStyle(estilo);
    setTabOrder(textLoginName_, textPassword_);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

QLabel *frmLogin::lblLabels(int indice) const
{
    return (indice == 0 || indice == 1) ? lblLabels_[indice] : nullptr;
}

void frmLogin::MostrarModal()
{
    Cargar();
    CentrarFormulario(*this);
    setModal(true);
    // Once on screen the window asks to be the active one, as a modal window shown by the
    // program is; its activation then puts the focus in place and starts Timer1.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            activateWindow();
    });
    exec();
}

void frmLogin::Conectarse2(const QString &login, const QString &password) { ::Conectarse2(login, password); }

void frmLogin::Cargar()
{
    auto &g = Glob_PpalGeneral;

    // Design state: nothing of an earlier display carries over.
    timer1_->stop();
    textLoginName_->setEnabled(true);
    textLoginName_->clear();
    textPassword_->clear();
    legajoBuscadoPara_.reset();
    primeraActivacion_ = true;
    ventanaEncima_.clear();

    bCargandoForm = true;
    Atrapado([&] { setWindowIcon(ui::IconoPrograma()); });
    QString argumento3;
    Atrapado([&] { argumento3 = g.gvArgumentos.size() > 3 ? g.gvArgumentos.at(3) : QString(); });
    // When the account cannot be checked no name is known: the box stays empty.
    v_UsuarioWindows.clear();
    Atrapado([&] { v_UsuarioWindows = ObtenerUsuarioWindows().toUpper(); });
    Atrapado([&] { textLoginName_->setText(v_UsuarioWindows); });
    const bool verificadorResponde = Atrapado([&] {
        if (!g.gcnVerificador)
            throw ado::ClientError("sin conexión del verificador");
        QString sql = ConsultaVeltoHomeVerificador();
        v_VeltoHome = ValorConsulta(sql, QString(), g.gcnVerificador.get()).toString();
    });
    // The OLE DB form only when it is asked for and the verifier connection works.
    g.glTipoConexion = (verificadorResponde && argumento3.toUpper() == QLatin1String("OLE")) ? 1 : 0;
}

QString frmLogin::ObtenerUsuarioWindows()
{
    const QString nombre = QString::fromStdString(os::UserName());
    return ExisteUsuarioBase(nombre) ? nombre : QString();
}

bool frmLogin::ExisteUsuarioBase(const QString &nombre)
{
    auto &g = Glob_PpalGeneral;
    Conectarse2(UsuarioVerificador(), ClaveVerificador());
    if (!g.gcnVerificador)
        throw ado::ClientError("sin conexión del verificador");
    std::unique_ptr<ado::Recordset> rs;
    AbrirConsultaOrdenada(rs, ConsultaCuentaExiste(), QString(),
                          g.gcnVerificador.get(), 0, {nombre.toUpper()});
    rs->MoveFirst(); // an unopened result throws here: the caller skips its step
    const QVariant cuenta = rs->Fields(0);
    return cuenta.toDouble() != 0;
}

bool frmLogin::event(QEvent *evento)
{
    const bool resultado = QDialog::event(evento);
    if (evento->type() == QEvent::WindowActivate) {
        // Back from another application (no window of the program was active in between, or
        // the one that was is still on screen): the user finds the window as it was left.
        const bool encimaCerrada = ventanaEncima_ && !ventanaEncima_->isVisible();
        if (primeraActivacion_ || encimaCerrada)
            Atrapado([this] { Activar(); });
        primeraActivacion_ = false;
        ventanaEncima_.clear();
    }
    return resultado;
}

void frmLogin::VentanaActivaCambiada(QWindow *ventana)
{
    if (!isVisible() || ventana == nullptr || ventana == windowHandle())
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == ventana)
            ventanaEncima_ = w;
}

void frmLogin::Activar()
{
    if (!textLoginName_->text().isEmpty())
        textPassword_->setFocus(Qt::ActiveWindowFocusReason);
    else
        textLoginName_->setFocus(Qt::ActiveWindowFocusReason);
    textPassword_->clear();
    timer1_->start();
}

void frmLogin::Timer1_Timer()
{
    Atrapado([this] {
        textLoginName_->setEnabled(false);
        bCargandoForm = false;
        BuscarLegajo();
        textLoginName_->setEnabled(true);
        if (textLoginName_->text().isEmpty())
            textLoginName_->setFocus(Qt::OtherFocusReason);
    });
    textLoginName_->setEnabled(true);
    timer1_->stop();
}

void frmLogin::BuscarLegajo()
{
    const QString usuario = textLoginName_->text();
    if (usuario.isEmpty() || bCargandoForm)
        return;
    if (legajoBuscadoPara_ && *legajoBuscadoPara_ == usuario)
        return; // already looked up (or already reported) for this name
    legajoBuscadoPara_ = usuario;
    gsLegajoConectado = QStringLiteral(" ");
    Atrapado([&] {
        ado::Connection *verificador = Glob_PpalGeneral.gcnVerificador.get();
        if (!verificador)
            return; // never the main connection in its place
        QString sql = ConsultaLegajo();
        const QVariant legajo = ValorConsulta(sql, QStringLiteral(" "), verificador, {usuario});
        gsLegajoConectado = legajo.isNull() ? QStringLiteral(" ") : legajo.toString();
    });
}

void frmLogin::FocoEnPassword()
{
    Atrapado([this] { BuscarLegajo(); });
}

void frmLogin::EnterEnUsuario() { textPassword_->setFocus(Qt::TabFocusReason); }

void frmLogin::EnterEnPassword()
{
    Atrapado([this] {
        auto &g = Glob_PpalGeneral;
        ConectarBase(textLoginName_->text(), textPassword_->text(), g.gsOrigenDatos);
        // Refused: the message, if any, has been shown; its closing reactivates this window.
        if (!g.gbConectado)
            return;
        ContinuarIngreso(*this);
    });
}

void frmLogin::EscEnUsuario() { close(); }

void frmLogin::EscEnPassword()
{
    // Closing ends the program itself in that case; otherwise it ends right after.
    const bool cierreTermina = !Glob_PpalGeneral.gbConectado && cerrar_inicio.toBool();
    close();
    if (!cierreTermina)
        TerminarPrograma();
}

void frmLogin::reject()
{
    // Esc reaching the dialog itself closes it the same way as its close box.
    close();
}

void frmLogin::closeEvent(QCloseEvent *evento)
{
    timer1_->stop();
    if (!Glob_PpalGeneral.gbConectado) {
        if (cerrar_inicio.toBool()) {
            TerminarPrograma();
            // Only under a test hook does the program go on: the window is simply gone.
            evento->accept();
            QDialog::done(QDialog::Rejected);
            return;
        }
        // Shown again for new credentials: the window hides and its caller goes on.
        evento->ignore();
        CerrarVerificador();
        QDialog::done(QDialog::Rejected);
        return;
    }
    CerrarVerificador();
    evento->accept();
    QDialog::done(QDialog::Accepted);
}

void frmLogin::CerrarVerificador()
{
    auto &g = Glob_PpalGeneral;
    if (!g.gcnVerificador)
        return;
    // A connection that never opened (or whose server went away) has nothing to roll back.
    Atrapado([&] {
        if (g.gcnVerificador->IsOpen()) {
            g.gcnVerificador->RollbackTrans();
            g.gcnVerificador->Close();
        }
    });
    g.gcnVerificador.reset();
}

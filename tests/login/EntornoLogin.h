#pragma once
// What the login tests share: the message boxes answered and recorded, the end of the program
// recorded instead of done, accounts of the private server made for one test, and the login
// window shown modally with a test body run inside its display.

#include "login/frmLogin.h"
#include "mainwindow/FrmInicio.h"
#include "messages/frmMsgBox.h"
#include "platform/ado/Connection.h"
#include "platform/os/Os.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "session/TerminarPrograma.h"
#include "support/ServidorPrueba.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

namespace loginprueba {

struct Visto {
    QString texto;
    QString titulo;
    int estilo = 0;
};

inline bool operator==(const Visto &a, const Visto &b) { return a.texto == b.texto && a.titulo == b.titulo; }

inline char *toString(const Visto &m) { return QTest::toString(QStringLiteral("[%1] %2").arg(m.titulo, m.texto)); }

// The window manager's part: when a window of the program goes away, the login window, if on
// screen, becomes the active one again. The offscreen platform does not do it by itself.
inline void DevolverActivacion()
{
    QTimer::singleShot(0, qApp, [] {
        frmLogin &login = frmLogin::Instancia();
        if (login.isVisible())
            login.activateWindow();
    });
}

// The offscreen platform keeps a hidden window as its focus window and then ignores a new
// activation request of the same window: another window takes the activation first.
inline void OlvidarActivacion()
{
    static QWidget *otra = [] {
        auto *w = new QWidget(nullptr, Qt::Tool);
        w->setObjectName(QStringLiteral("otraVentanaDePrueba"));
        w->resize(1, 1);
        return w;
    }();
    otra->show();
    otra->activateWindow();
    (void)QTest::qWaitFor([] { return otra->isActiveWindow(); }, 1000);
    otra->hide();
}

class Entorno {
public:
    Entorno()
    {
        Glob_PpalGeneral.Reiniciar();
        Glob_PpalGeneral.gfrmPrincipal = &FrmInicio::Instancia(); // as the program's entry sets it
        Glob_PpalGeneral.gsOrigenDatos = QStringLiteral("2:");
        Glob_PpalGeneral.gvArgumentos = QStringList{QString()};
        frmMsgBox::ResponderEnTests([this](frmMsgBox &caja) {
            mensajes.append({caja.Mensaje, caja.titulo, caja.TipoBotones});
            if (QPushButton *b = caja.CmdGenerico(2); b && !b->isHidden())
                b->click();
            DevolverActivacion();
        });
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            cajasSistema.append({m.texto, m.titulo, m.estilo});
            DevolverActivacion();
            return int(ui::IDOK);
        });
        FijarTerminacionEnTests([this] { ++terminaciones; });
        frmLogin::Instancia().cerrar_inicio = true;
    }
    ~Entorno()
    {
        frmLogin &login = frmLogin::Instancia();
        if (login.isVisible())
            login.hide();
        frmMsgBox::ResponderEnTests({});
        ui::ResponderMessageBoxEnTests({});
        FijarTerminacionEnTests({});
        Glob_PpalGeneral.Reiniciar();
    }
    Entorno(const Entorno &) = delete;
    Entorno &operator=(const Entorno &) = delete;

    // Shows the login window modally and runs cuerpo inside its display once it is active and
    // its timer has run. Returns when the window has closed or hidden itself; a body that ends
    // early (a failed check) leaves the window open, and it is then hidden for it.
    void MostrarLogin(const std::function<void(frmLogin &)> &cuerpo)
    {
        OlvidarActivacion();
        frmLogin &login = frmLogin::Instancia();
        bool listo = false;
        QTimer::singleShot(0, &login, [&] {
            listo = QTest::qWaitFor(
                [&] { return login.isActiveWindow() && !login.bCargandoForm && !login.Timer1()->isActive(); },
                10000);
            if (listo)
                cuerpo(login);
            if (login.isVisible())
                login.hide(); // ends the modal display
        });
        login.MostrarModal();
        QVERIFY2(listo, "the login window never became active");
    }

    // Types into a box as the keyboard does, character by character.
    static void Teclear(QLineEdit *caja, const QString &texto)
    {
        for (const QChar c : texto) {
            // The key of a Latin-1 letter is its capital's code, as a keyboard reports it.
            const QChar mayuscula = c.toUpper();
            const auto tecla = mayuscula.unicode() <= 0xFF ? Qt::Key(mayuscula.unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, caja, tecla, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, caja, tecla, QString(c), Qt::NoModifier);
        }
    }

    // Types the credentials and presses Enter in the password box.
    static void Ingresar(frmLogin &l, const QString &usuario, const QString &clave)
    {
        l.textLoginName()->setFocus();
        l.textLoginName()->clear();
        Teclear(l.textLoginName(), usuario);
        QTest::keyClick(l.textLoginName(), Qt::Key_Return);
        l.textPassword()->clear();
        Teclear(l.textPassword(), clave);
        QTest::keyClick(l.textPassword(), Qt::Key_Return);
    }

    QList<Visto> mensajes;
    QList<Visto> cajasSistema;
    int terminaciones = 0;
};

// The OS account name as the login window compares it.
inline QString UsuarioDelSistema() { return QString::fromStdString(os::UserName()).toUpper(); }

// A login account of the suite for one test, optionally listed in USUARIOS.
using prueba::Cuenta;

// Text and title of a catalogue message, read as the administrator.
inline Visto Catalogo(int codigo)
{
    const prueba::TextoCatalogo t = prueba::LeerCatalogo(codigo).value_or(prueba::TextoCatalogo{});
    return {t.mensaje, t.titulo};
}

// The installation settings with some keys changed (nullopt: removed), in a file of the
// test's own that $VELTO_CONFIG names while the object lives.
class AjustesDePrueba {
public:
    explicit AjustesDePrueba(const QMap<QString, std::optional<QString>> &cambios)
        : original_(qEnvironmentVariable("VELTO_CONFIG"))
    {
        QFile f(original_);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QStringList lineas;
        for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString clave = linea.section(QLatin1Char('='), 0, 0).trimmed();
            if (!linea.contains(QLatin1Char('=')) || !cambios.contains(clave)) {
                lineas << linea;
                continue;
            }
            if (const std::optional<QString> &valor = cambios.value(clave))
                lineas << clave + QStringLiteral(" = \"") + *valor + QLatin1Char('"');
        }
        QFile copia(dir_.filePath(QStringLiteral("velto.ini")));
        if (!copia.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        copia.write(lineas.join(QLatin1Char('\n')).toUtf8());
        copia.close();
        qputenv("VELTO_CONFIG", copia.fileName().toUtf8());
        ok_ = true;
    }
    ~AjustesDePrueba() { qputenv("VELTO_CONFIG", original_.toUtf8()); }
    AjustesDePrueba(const AjustesDePrueba &) = delete;
    AjustesDePrueba &operator=(const AjustesDePrueba &) = delete;
    bool ok() const { return ok_; }

private:
    QString original_;
    QTemporaryDir dir_;
    bool ok_ = false;
};

} // namespace loginprueba

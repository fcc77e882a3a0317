// The floor of the start-up benchmark: a Qt Widgets program that shows one dialog and
// records when it comes on screen, the same way the launcher does under VELTO_TEST_WINDOW_LOG.
// The dialog holds two labels and two text boxes, as a login dialog does: a dialog without
// text would never load the font database, which any real window pays for.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <chrono>

namespace {

class Marca : public QObject {
public:
    Marca(QWidget *ventana, QString archivo) : ventana_(ventana), archivo_(std::move(archivo)) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Expose && objeto == ventana_->windowHandle() &&
            ventana_->windowHandle()->isExposed()) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            QFile f(archivo_);
            if (f.open(QIODevice::Append | QIODevice::Text))
                f.write((ventana_->objectName() + QLatin1Char('\t') + QString::number(ns) + QLatin1Char('\n')).toUtf8());
        }
        return false;
    }

private:
    QWidget *ventana_;
    QString archivo_;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("dialogo"));
    dialogo.setWindowTitle(QStringLiteral("Dialogo"));
    auto *rejilla = new QGridLayout(&dialogo);
    rejilla->addWidget(new QLabel(QStringLiteral("Usuario: ")), 0, 0);
    rejilla->addWidget(new QLineEdit, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Contraseña: ")), 1, 0);
    auto *clave = new QLineEdit;
    clave->setEchoMode(QLineEdit::Password);
    rejilla->addWidget(clave, 1, 1);
    dialogo.setFixedSize(277, 94);
    const QString archivo = qEnvironmentVariable("VELTO_TEST_WINDOW_LOG");
    if (!archivo.isEmpty())
        app.installEventFilter(new Marca(&dialogo, archivo));
    return dialogo.exec();
}

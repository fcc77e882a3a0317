// Centring by the outer size under a real window manager: openbox frames the windows on the
// test's Xvfb display, and the frame is read from the X server (the client area's place and the
// frame extents the window manager announces), not from Qt. The windows are centred before
// they are first shown, as the main window and the login window are.

#include "mainwindow/FrmInicio.h"
#include "platform/ui/CentrarFormulario.h"

#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <optional>

namespace {

std::optional<QString> Salida(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window's outer rectangle on screen as the X server has it: the client area's absolute
// place widened by the window manager's _NET_FRAME_EXTENTS. Nullopt until it is framed.
std::optional<QRect> ExteriorX(const QWidget &w)
{
    const QString id = QString::number(w.winId());
    const std::optional<QString> info = Salida(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const std::optional<QString> extensiones =
        Salida(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info || !extensiones)
        return std::nullopt;
    const auto valor = [&](const char *campo) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(campo))).match(*info);
        return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    };
    const QRegularExpressionMatch marco =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(*extensiones);
    const auto x = valor("Absolute upper-left X"), y = valor("Absolute upper-left Y");
    const auto ancho = valor("Width"), alto = valor("Height");
    if (!marco.hasMatch() || !x || !y || !ancho || !alto)
        return std::nullopt;
    const int izquierda = marco.captured(1).toInt(), derecha = marco.captured(2).toInt();
    const int arriba = marco.captured(3).toInt(), abajo = marco.captured(4).toInt();
    if (arriba == 0)
        return std::nullopt; // not framed yet
    return QRect(*x - izquierda, *y - arriba, *ancho + izquierda + derecha, *alto + arriba + abajo);
}

} // namespace

class TstCentrado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void centradaConSuMarco_data();
    void centradaConSuMarco();
};

void TstCentrado::initTestCase()
{
    QVERIFY2(Salida(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                 .value_or(QString())
                 .contains(QStringLiteral("window id")),
             "no window manager on the display");
}

void TstCentrado::centradaConSuMarco_data()
{
    QTest::addColumn<bool>("dialogo");
    QTest::addColumn<QSize>("cliente");
    // The main window, then the login window (a dialog, centred once a window has been framed).
    QTest::newRow("main window") << false << QSize(965, 629);
    QTest::newRow("login window") << true << QSize(277, 94);
    QTest::newRow("odd size") << true << QSize(301, 151);
}

void TstCentrado::centradaConSuMarco()
{
    QFETCH(bool, dialogo);
    QFETCH(QSize, cliente);
    std::unique_ptr<QWidget> ventana;
    if (dialogo)
        ventana = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                         Qt::MSWindowsFixedSizeDialogHint);
    else
        ventana = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ventana->setWindowTitle(QStringLiteral("centrado"));
    ventana->setFixedSize(cliente);

    CentrarFormulario(*ventana);
    ventana->show();
    // A loaded machine can take a while to map and frame a first window.
    QVERIFY(QTest::qWaitForWindowExposed(ventana.get(), 20000));

    const QRect pantalla = ventana->screen()->geometry();
    std::optional<QRect> exterior;
    const auto centrada = [&] {
        exterior = ExteriorX(*ventana);
        if (!exterior || exterior->height() <= cliente.height())
            return false;
        const int x = pantalla.x() + (pantalla.width() - exterior->width()) / 2;
        const int y = pantalla.y() + (pantalla.height() - exterior->height()) / 2;
        return std::abs(exterior->x() - x) <= 1 && std::abs(exterior->y() - y) <= 1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(centrada(), qPrintable(QStringLiteral("outer %1,%2 %3x%4 on %5x%6")
                                                         .arg(exterior.value_or(QRect()).x())
                                                         .arg(exterior.value_or(QRect()).y())
                                                         .arg(exterior.value_or(QRect()).width())
                                                         .arg(exterior.value_or(QRect()).height())
                                                         .arg(pantalla.width())
                                                         .arg(pantalla.height())),
                              5000);
}

QTEST_MAIN(TstCentrado)
#include "tst_centrado.moc"

#include "platform/ui/Ui.h"

#include "platform/ui/Dibujo.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QUrl>

#include <utility>
#include <vector>

namespace ui {

bool CargarTraduccionesQt()
{
    auto *traduccion = new QTranslator(QCoreApplication::instance());
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traduccion)) {
        delete traduccion;
        return false;
    }
    return true;
}

namespace {

// The installed family of that name (matched without case, foundry aside), empty when none: a
// family that more than one foundry provides is listed as "Family [Foundry]".
QString Instalada(const QStringList &instaladas, const QString &familia)
{
    for (const QString &nombre : instaladas) {
        const qsizetype corchete = nombre.endsWith(QLatin1Char(']')) ? nombre.lastIndexOf(QLatin1String(" [")) : -1;
        if (QStringView(nombre).left(corchete < 0 ? nombre.size() : corchete).compare(familia, Qt::CaseInsensitive) == 0)
            return nombre;
    }
    return {};
}

} // namespace

QStringList FamiliasDesdeLaInstalada(const QStringList &familias)
{
    const QStringList instaladas = QFontDatabase::families();
    const auto instalada = [&instaladas](const QString &familia) { return !Instalada(instaladas, familia).isEmpty(); };
    // The generic names the system resolves itself are not looked up the same way in first place
    // and further down the list: a list that reaches one first is left whole.
    const auto generica = [](const QString &familia) {
        for (const char *nombre : {"Serif", "Sans Serif", "Monospace"})
            if (familia.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (qsizetype i = 0; i < familias.size(); ++i)
        if (instalada(familias.at(i)))
            return generica(familias.at(i)) ? familias : familias.mid(i);
    return familias;
}

QStringList SinCarasDeMapaDeBits(const QStringList &familias)
{
    const QStringList instaladas = QFontDatabase::families();
    QStringList escalables;
    for (const QString &familia : familias) {
        const QString instalada = Instalada(instaladas, familia);
        if (instalada.isEmpty() || QFontDatabase::isScalable(instalada))
            escalables.append(familia);
    }
    return escalables;
}

QSize TamanoPantalla()
{
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->size() : QSize();
}

// ---- The application-wide mouse pointer ----------------------------------------------------

namespace {

Puntero punteroActual = Puntero::Default;
// True while our one override sits on Qt's override-cursor stack.
bool hayOverride = false;

QCursor CursorMano()
{
    constexpr int kLado = 32;
    const QPixmap dibujo = Dibujo(QStringLiteral(":/velto/mano.svg"), 1.0)
                               .scaled(kLado, kLado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (dibujo.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(dibujo, 20, 11);
}

QCursor CursorDe(Puntero p)
{
    switch (p) {
    case Puntero::RelojArena:
        return QCursor(Qt::WaitCursor);
    case Puntero::Prohibido:
        return QCursor(Qt::ForbiddenCursor);
    case Puntero::Mano: {
        static const QCursor mano = CursorMano();
        return mano;
    }
    case Puntero::Default:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace

void FijarPuntero(Puntero p)
{
    // A program without a GUI application (the workstation check) has no pointer to change.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) {
        punteroActual = p;
        return;
    }
    if (p == Puntero::Default) {
        if (hayOverride)
            QGuiApplication::restoreOverrideCursor();
        hayOverride = false;
    } else if (hayOverride) {
        QGuiApplication::changeOverrideCursor(CursorDe(p));
    } else {
        QGuiApplication::setOverrideCursor(CursorDe(p));
        hayOverride = true;
    }
    punteroActual = p;
}

Puntero PunteroActual() { return punteroActual; }

// ---- The system message box ------------------------------------------------------------------

namespace {

std::function<int(const MessageBoxMostrado &)> respuestaEnTests;

struct Boton {
    QMessageBox::StandardButton qt;
    int respuesta;
};

std::vector<Boton> BotonesDe(int codigo)
{
    using B = QMessageBox;
    switch (codigo) {
    case 1:
        return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case 2:
        return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case 3:
        return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case 4:
        return {{B::Yes, IDYES}, {B::No, IDNO}};
    case 5:
        return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    default: // 0, and codes the system box does not know: OK alone
        return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconoDe(int codigo)
{
    switch (codigo) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int MessageBoxSistema(const QString &texto, const QString &titulo, int estilo, const QString &helpFile,
                      QWidget *owner)
{
    if (respuestaEnTests)
        return respuestaEnTests(MessageBoxMostrado{texto, titulo, estilo, helpFile});

    const std::vector<Boton> botones = BotonesDe(estilo & 0x0F);
    QMessageBox caja(IconoDe(estilo & 0xF0), titulo, texto, QMessageBox::NoButton, owner);
    std::vector<std::pair<QAbstractButton *, int>> respuestas;
    for (const Boton &b : botones)
        respuestas.emplace_back(caja.addButton(b.qt), b.respuesta);

    // Default button 1, 2 or 3; one beyond the buttons there are falls back to the first.
    const std::size_t porDefecto = static_cast<std::size_t>((estilo & 0xF00) >> 8);
    const std::size_t indice = porDefecto < respuestas.size() ? porDefecto : 0;
    caja.setDefaultButton(static_cast<QPushButton *>(respuestas[indice].first));

    if (!helpFile.isEmpty()) {
        // Help opens the file and leaves the box open, as the system box does.
        QAbstractButton *ayuda = caja.addButton(QMessageBox::Help);
        QObject::disconnect(ayuda, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(ayuda, &QAbstractButton::clicked, &caja,
                         [helpFile] { QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile)); });
    }

    caja.exec();
    const QAbstractButton *pulsado = caja.clickedButton();
    for (const auto &[boton, respuesta] : respuestas)
        if (boton == pulsado)
            return respuesta;
    // Closed without a button (Esc or the close box): the system answers Cancel, or OK for OK alone.
    return respuestas.size() == 1 ? IDOK : IDCANCEL;
}

int PrimeraRespuesta(int estilo)
{
    return BotonesDe(estilo & 0x0F).front().respuesta;
}

void ResponderMessageBoxEnTests(std::function<int(const MessageBoxMostrado &)> responder)
{
    respuestaEnTests = std::move(responder);
}

} // namespace ui

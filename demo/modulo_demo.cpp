// A stand-in for the suite's module programs, for demonstrations: it shows which module it is
// (from its file name, else its folder), the folder it was started in and what the launcher
// handed over on its command line: user, password, server folder, version. The password is
// never shown, only stood for by dots.
//
// VELTO_MODULO_DEMO_CERRAR_MS, when set, closes the window after that many milliseconds
// (for scripted demonstrations).

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {

// codigo also forms the path of the tile's resource, so it must match the SVG's name. archivo is
// compared through QLatin1String and has to stay plain ASCII, while nombre carries accents and is
// read with QString::fromUtf8.
struct Modulo {
    const char *codigo;
    const char *nombre;
    const char *archivo; // server file name, without folder
    const char *color;
};

// The suite's modules as the launcher starts them: server folder and file share the name.
constexpr std::array<Modulo, 11> kModulos{{
    {"BIE", "Bienes Físicos", "bienes", "#B7791F"},
    {"PRE", "Presupuesto", "presupuesto", "#2B6CB0"},
    {"ING", "Ingresos Públicos", "ingresos", "#2F855A"},
    {"CRE", "Crédito Público", "credito", "#6B46C1"},
    {"CTA", "Contabilidad", "contabilidad", "#C05621"},
    {"PER", "Personal", "personal", "#B83280"},
    {"EST", "Estadística", "estadistica", "#2C7A7B"},
    {"INV", "Inversión Pública", "inversiones", "#4C51BF"},
    {"CTR", "Contrataciones", "contrataciones", "#9B2C2C"},
    {"CAS", "CAS", "cas", "#4A5568"},
    {"TES", "Tesorería", "tesoreria", "#276749"},
}};

// Runs two passes, so a file name matching any row beats a folder match: personal/cas.exe gives
// CAS, although PER comes earlier in the table. The result points into kModulos and is not to be
// freed; it is null when neither name matches, which callers must test.
const Modulo *Reconocer(const QString &ejecutable)
{
    const QFileInfo info(ejecutable);
    // Drops the last suffix only: bienes.exe gives bienes, but bienes.1.exe gives bienes.1, which
    // matches no row and leaves the choice to the folder.
    const QString base = info.completeBaseName();
    const QString carpeta = info.dir().dirName();
    for (const Modulo &m : kModulos) {
        if (base.compare(QLatin1String(m.archivo), Qt::CaseInsensitive) == 0) {
            return &m;
        }
    }
    for (const Modulo &m : kModulos) {
        if (carpeta.compare(QLatin1String(m.archivo), Qt::CaseInsensitive) == 0) {
            return &m;
        }
    }
    return nullptr;
}

// What the launcher hands over: user, password (its blanks split it into several words),
// server folder, version.
struct Recibido {
    QString usuario, servidor, version;
    // Keeps just the fact that a password came; its text is not copied into this struct.
    bool hayClave = false;
};

// Reads the words from both ends, because the password may take several in the middle: ana, mi,
// clave, srv, 2.1 gives usuario ana, servidor srv and version 2.1, while the middle two merely set
// hayClave. Two or three words set usuario and hayClave alone; an empty list leaves all fields at
// their defaults.
Recibido Interpretar(const QStringList &args)
{
    Recibido r;
    if (args.size() >= 1) {
        r.usuario = args.first();
    }
    // Four words are the fewest that hold a user, one password word, a folder and a version, so
    // the two taken from the end cannot overlap the user.
    if (args.size() >= 4) {
        r.version = args.last();
        r.servidor = args.at(args.size() - 2);
        r.hayClave = true;
    } else if (args.size() >= 2) {
        r.hayClave = true;
    }
    return r;
}

// Turns an empty text into a visible grey placeholder; atenuado gives the same grey to a text that
// is present. The label has no parent until a layout takes it.
QLabel *Valor(const QString &texto, bool atenuado = false)
{
    auto *l = new QLabel(texto.isEmpty() ? QStringLiteral("(no recibido)") : texto);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    if (texto.isEmpty() || atenuado) {
        l->setStyleSheet(QStringLiteral("color: #718096;"));
    }
    return l;
}

// Shows the module's SVG tile, or a coloured text banner when the module is unknown or its tile
// cannot be loaded. The caller must put the label in a layout, which gives it an owner.
QLabel *Cabecera(const Modulo *m)
{
    auto *cabecera = new QLabel;
    cabecera->setFixedSize(400, 40);
    // BIE merely completes the path when there is no module; the null test below then ignores this
    // renderer whatever it loaded.
    QSvgRenderer tile(QStringLiteral(":/velto/modulos/%1.svg").arg(m != nullptr ? m->codigo : "BIE"));
    if (m != nullptr && tile.isValid()) {
        // Allocated in device pixels but painted in logical ones: at a ratio of 2 the pixmap is
        // 800 by 80, and setDevicePixelRatio makes the 400 by 40 rectangle cover all of it.
        QPixmap imagen(cabecera->size() * cabecera->devicePixelRatioF());
        imagen.setDevicePixelRatio(cabecera->devicePixelRatioF());
        // A new pixmap has undefined content, which would show through the tile's transparent
        // parts.
        imagen.fill(Qt::transparent);
        QPainter p(&imagen);
        tile.render(&p, QRectF(0, 0, 400, 40));
        // The painter must finish before the pixmap is shared with the label.
        p.end();
        cabecera->setPixmap(imagen);
    } else {
        cabecera->setText(m != nullptr ? QStringLiteral("%1  %2").arg(m->codigo, QString::fromUtf8(m->nombre))
                                       : QStringLiteral("Módulo desconocido"));
        cabecera->setAlignment(Qt::AlignCenter);
        cabecera->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 16px; font-weight: bold;"
                                               "border-radius: 6px;")
                                    .arg(m != nullptr ? m->color : "#4A5568"));
    }
    return cabecera;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without the program's own name, args.first() in Interpretar is the user.
    const QStringList args = app.arguments().mid(1);
    const QString ejecutable = app.applicationFilePath();
    const Modulo *m = Reconocer(ejecutable);
    const Recibido r = Interpretar(args);
    const QString nombre = m != nullptr ? QString::fromUtf8(m->nombre) : QStringLiteral("Módulo desconocido");

    // Declared after app, so it is destroyed first, as Qt requires of widgets. It becomes the
    // parent of the widgets created with new below, hence no delete.
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("frmModuloDemo"));
    ventana.setWindowTitle(nombre + QStringLiteral(" — módulo de demostración"));
    ventana.setWindowIcon(QIcon(QStringLiteral(":/velto/icono.svg")));
    // QLabel derives from QFrame, so without #marco the labels would get the frame's border too.
    // The selectors depend on the object names and the rol property set in this function.
    ventana.setStyleSheet(QStringLiteral("QWidget#frmModuloDemo { background: #F7F9FB; }"
                                         "QFrame#marco { background: white; border: 1px solid #D9E0E7;"
                                         " border-radius: 8px; }"
                                         "QLabel[rol=\"titulo\"] { color: #4A5568; font-weight: bold; }"));

    auto *raiz = new QVBoxLayout(&ventana);
    raiz->setContentsMargins(20, 20, 20, 16);
    raiz->setSpacing(14);
    raiz->addWidget(Cabecera(m), 0, Qt::AlignHCenter);

    // The bold tag makes this rich text, so the name is escaped before it goes in.
    auto *aviso = new QLabel(QStringLiteral("Este programa ocupa el lugar del módulo <b>%1</b> de la suite: "
                                            "muestra cómo lo inició el lanzador.")
                                 .arg(nombre.toHtmlEscaped()));
    aviso->setWordWrap(true);
    raiz->addWidget(aviso);

    auto *marco = new QFrame;
    marco->setObjectName(QStringLiteral("marco"));
    auto *campos = new QFormLayout(marco);
    campos->setContentsMargins(16, 14, 16, 14);
    campos->setHorizontalSpacing(18);
    campos->setVerticalSpacing(8);
    campos->setLabelAlignment(Qt::AlignRight);
    // rol is set before the label is first shown, because a style sheet does not re-evaluate
    // property selectors by itself when the property changes later.
    auto fila = [campos](const QString &titulo, QLabel *valor, const char *nombreObjeto) {
        auto *t = new QLabel(titulo);
        t->setProperty("rol", "titulo");
        valor->setObjectName(QLatin1String(nombreObjeto));
        campos->addRow(t, valor);
    };
    // An unknown module passes an empty text, which Valor replaces with its placeholder.
    fila(QStringLiteral("Módulo"), Valor(m != nullptr ? QStringLiteral("%1 — %2").arg(m->codigo, nombre) : QString()),
         "lblModulo");
    fila(QStringLiteral("Ejecutable"), Valor(QDir::toNativeSeparators(ejecutable)), "lblEjecutable");
    fila(QStringLiteral("Carpeta de trabajo"), Valor(QDir::toNativeSeparators(QDir::currentPath())), "lblCarpeta");
    fila(QStringLiteral("Usuario"), Valor(r.usuario), "lblUsuario");
    // Never the password itself, nor its length.
    fila(QStringLiteral("Contraseña"),
         Valor(r.hayClave ? QString(8, QChar(0x25CF)) + QStringLiteral("  (recibida)") : QString(), true),
         "lblContrasena");
    fila(QStringLiteral("Carpeta del servidor"), Valor(r.servidor), "lblServidor");
    fila(QStringLiteral("Versión"), Valor(r.version), "lblVersion");
    fila(QStringLiteral("Iniciado"), Valor(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))),
         "lblIniciado");
    raiz->addWidget(marco);

    auto *botones = new QDialogButtonBox;
    QPushButton *cerrar = botones->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::AcceptRole);
    cerrar->setObjectName(QStringLiteral("CmdCerrar"));
    // Closing the only window also ends app.exec(), since QApplication by default quits with its
    // last window; the timer below relies on the same rule.
    QObject::connect(cerrar, &QPushButton::clicked, &ventana, &QWidget::close);
    raiz->addWidget(botones);

    ventana.setMinimumWidth(520);
    ventana.show();

    bool ok = false;
    const int cerrarEn = qEnvironmentVariableIntValue("VELTO_MODULO_DEMO_CERRAR_MS", &ok);
    // ok tells a real 0, which closes the window as soon as events run, from a variable that is
    // unset or not a number. Negative values are ignored.
    if (ok && cerrarEn >= 0) {
        QTimer::singleShot(cerrarEn, &ventana, &QWidget::close);
    }
    return app.exec();
}

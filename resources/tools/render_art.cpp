// Renders the embedded artwork to PNG files, as the windows will show it, and checks that every
// picture is embedded with its expected size. The composites lay the tiles and the highlighted
// link logos on the background at their overlay places, to check that they sit on their drawings.
//
// usage: velto_render_art <output folder>     exit status 1 when a picture is missing or wrong

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>

#include <cstdio>

namespace {

struct Picture {
    QString path;
    QSize size;
};

const QStringList kCodes = {"BIE", "PRE", "ING", "CRE", "CTA", "PER", "EST", "INV", "CTR", "CAS", "TES"};

struct Link {
    QString name;
    QPoint at;
    QSize size;
};
const QList<Link> kLinks = {
    {"velto", {64, 526}, {102, 25}}, {"zurpa", {194, 526}, {84, 27}}, {"nolfe", {296, 526}, {141, 25}}};

QPoint TilePlace(int row) {
    return {538, 42 + 48 * (row - 1)};
}

QImage Render(const QString &resource, QSize size, bool *ok) {
    QSvgRenderer renderer(resource);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!renderer.isValid()) {
        *ok = false;
        return image;
    }
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

void Save(const QImage &image, const QString &file) {
    if (!image.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

QImage Magnify(const QImage &image, int factor) {
    QImage backdrop(image.size() * factor, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor("#9BB0C4"));
    QPainter p(&backdrop);
    p.drawImage(QRect(QPoint(0, 0), image.size() * factor), image);
    return backdrop;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QList<Picture> pictures = {
        {"fondo", {960, 600}},           {"icono", {64, 64}},           {"mano", {32, 32}},
        {"msgbox/error", {32, 32}},      {"msgbox/pregunta", {32, 32}}, {"msgbox/advertencia", {32, 32}},
        {"msgbox/informacion", {32, 32}}};
    for (const Link &link : kLinks)
        pictures.append({"links/" + link.name, link.size});
    for (const QString &code : kCodes) {
        pictures.append({"modulos/" + code, {400, 40}});
        pictures.append({"modulos/" + code + "_gris", {400, 40}});
    }

    bool ok = true;
    for (const Picture &picture : pictures) {
        const QString resource = ":/velto/" + picture.path + ".svg";
        if (!QFile::exists(resource)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(resource));
            ok = false;
            continue;
        }
        QSvgRenderer renderer(resource);
        if (!renderer.isValid() || renderer.defaultSize() != picture.size) {
            std::fprintf(stderr, "%s: invalid or %dx%d\n", qPrintable(resource), renderer.defaultSize().width(),
                         renderer.defaultSize().height());
            ok = false;
            continue;
        }
        QString file = picture.path;
        file.replace('/', '_');
        Save(Render(resource, picture.size, &ok), out + "/" + file + ".png");
    }

    // The icon at the sizes a window manager asks for, the small pictures magnified.
    for (int size : {16, 24, 32, 48, 128})
        Save(Render(":/velto/icono.svg", {size, size}, &ok), QString("%1/icono_%2.png").arg(out).arg(size));
    {
        // The hot spot (20, 11) framed in red.
        QImage hand = Magnify(Render(":/velto/mano.svg", {32, 32}, &ok), 8);
        QPainter p(&hand);
        p.setPen(QPen(Qt::red, 1));
        p.drawRect(20 * 8, 11 * 8, 7, 7);
        p.end();
        Save(hand, out + "/mano_x8.png");
    }
    {
        QImage icons(4 * 72 + 8, 72 + 8 + 40, QImage::Format_ARGB32_Premultiplied);
        icons.fill(QColor("#F0F0F0"));
        QPainter p(&icons);
        int x = 8;
        for (const char *name : {"error", "pregunta", "advertencia", "informacion"}) {
            const QString res = QString(":/velto/msgbox/%1.svg").arg(name);
            p.drawImage(x, 8, Render(res, {64, 64}, &ok));
            p.drawImage(x, 80, Render(res, {32, 32}, &ok));
            p.drawImage(x + 40, 80, Render(res, {16, 16}, &ok));
            x += 72;
        }
        p.end();
        Save(icons, out + "/msgbox_sheet.png");
    }

    // Composites: every tile highlighted, every tile greyed, alternating, links highlighted.
    const QImage background = Render(":/velto/fondo.svg", {960, 600}, &ok);
    for (int variant = 0; variant < 3; ++variant) {
        QImage composite = background;
        QPainter p(&composite);
        for (int row = 1; row <= kCodes.size(); ++row) {
            const bool grey = variant == 1 || (variant == 2 && row % 2 == 0);
            const QString res = ":/velto/modulos/" + kCodes[row - 1] + (grey ? "_gris" : "") + ".svg";
            p.drawImage(TilePlace(row), Render(res, {400, 40}, &ok));
        }
        for (const Link &link : kLinks)
            if (variant != 1)
                p.drawImage(link.at, Render(":/velto/links/" + link.name + ".svg", link.size, &ok));
        p.end();
        Save(composite, QString("%1/composite_%2.png").arg(out, QStringList{"hot", "grey", "mixed"}[variant]));
    }
    // One highlighted tile and one greyed tile in an otherwise plain window: the usual sight.
    {
        QImage composite = background;
        QPainter p(&composite);
        p.drawImage(TilePlace(2), Render(":/velto/modulos/PRE.svg", {400, 40}, &ok));
        p.drawImage(TilePlace(10), Render(":/velto/modulos/CAS_gris.svg", {400, 40}, &ok));
        p.end();
        Save(composite, out + "/composite_usual.png");
    }

    std::printf("%s: %lld pictures checked\n", ok ? "ok" : "FAILED", static_cast<long long>(pictures.size()));
    return ok ? 0 : 1;
}

#pragma once
// The uncompressed picture format embedded for the fast start: a 16-byte header (magic,
// width, height, QImage format, each a little-endian 32-bit word) followed by the rows, four
// bytes per pixel with no padding.
//
// A large picture may be cut into horizontal strips, each one such file, with an index of 20
// bytes: a magic and the picture's width, height, rows per strip and strip count, each a
// little-endian 32-bit word. Every strip has the rows given but the last, which has what is
// left.

#include <QByteArray>
#include <QString>
#include <QImage>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace ui {

inline constexpr char kMagiaCruda[4] = {'V', 'R', 'A', 'W'};
inline constexpr qsizetype kCabeceraCruda = 16;

// The file's bytes for an image in a 32-bit format.
inline QByteArray CodificarCrudo(const QImage &imagen)
{
    QByteArray datos(kCabeceraCruda, '\0');
    std::memcpy(datos.data(), kMagiaCruda, sizeof kMagiaCruda);
    qToLittleEndian<quint32>(static_cast<quint32>(imagen.width()), datos.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(imagen.height()), datos.data() + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(imagen.format()), datos.data() + 12);
    const qsizetype fila = qsizetype(imagen.width()) * 4;
    for (int y = 0; y < imagen.height(); ++y)
        datos.append(reinterpret_cast<const char *>(imagen.constScanLine(y)), fila);
    return datos;
}

// An image over the bytes given, sharing them (they must outlive it), or null when they are
// not a well-formed picture. Rows that are not 4-byte aligned are copied.
inline QImage DecodificarCrudo(const uchar *datos, qint64 tamano)
{
    if (datos == nullptr || tamano < kCabeceraCruda || std::memcmp(datos, kMagiaCruda, sizeof kMagiaCruda) != 0)
        return {};
    const quint32 ancho = qFromLittleEndian<quint32>(datos + 4);
    const quint32 alto = qFromLittleEndian<quint32>(datos + 8);
    const quint32 formato = qFromLittleEndian<quint32>(datos + 12);
    if (formato != QImage::Format_RGB32 && formato != QImage::Format_ARGB32_Premultiplied)
        return {};
    if (ancho == 0 || alto == 0 || ancho > 32768 || alto > 32768 ||
        qint64(ancho) * alto * 4 != tamano - kCabeceraCruda)
        return {};
    const uchar *pixeles = datos + kCabeceraCruda;
    const QImage imagen(pixeles, int(ancho), int(alto), int(ancho) * 4, static_cast<QImage::Format>(formato));
    if (reinterpret_cast<quintptr>(pixeles) % 4 != 0)
        return imagen.copy();
    return imagen;
}

// The picture a resource holds in this format, decompressed if the resource compiler compressed
// it; the image owns the bytes it shows. Null when missing or malformed.
inline QImage CargarCrudo(const QString &recurso)
{
    const QResource r(recurso);
    if (!r.isValid())
        return {};
    auto *datos = new QByteArray(r.uncompressedData());
    const auto *bytes = reinterpret_cast<const uchar *>(datos->constData());
    const QImage vista = DecodificarCrudo(bytes, datos->size());
    if (vista.isNull() || vista.constBits() != bytes + kCabeceraCruda) {
        delete datos;
        return vista; // null, or already a copy of its own
    }
    return QImage(
        vista.constBits(), vista.width(), vista.height(), vista.bytesPerLine(), vista.format(),
        [](void *p) { delete static_cast<QByteArray *>(p); }, datos);
}

struct IndiceFranjas {
    int ancho = 0;
    int alto = 0;
    int filas = 0;
    int cuenta = 0; // 0: no index
};

inline constexpr char kMagiaIndice[4] = {'V', 'F', 'R', 'J'};
inline constexpr qsizetype kTamanoIndice = 20;

inline QByteArray CodificarIndiceFranjas(const IndiceFranjas &indice)
{
    QByteArray datos(kTamanoIndice, '\0');
    std::memcpy(datos.data(), kMagiaIndice, sizeof kMagiaIndice);
    const int campos[] = {indice.ancho, indice.alto, indice.filas, indice.cuenta};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint32>(static_cast<quint32>(campos[i]), datos.data() + 4 + 4 * i);
    return datos;
}

// The index, or one with no strips when the bytes are not a well-formed one.
inline IndiceFranjas DecodificarIndiceFranjas(const QByteArray &datos)
{
    if (datos.size() != kTamanoIndice || std::memcmp(datos.constData(), kMagiaIndice, sizeof kMagiaIndice) != 0)
        return {};
    quint32 campos[4];
    for (int i = 0; i < 4; ++i) {
        campos[i] = qFromLittleEndian<quint32>(datos.constData() + 4 + 4 * i);
        if (campos[i] == 0 || campos[i] > 32768)
            return {};
    }
    const IndiceFranjas indice{int(campos[0]), int(campos[1]), int(campos[2]), int(campos[3])};
    // Every strip holds rows, and together they hold the picture's rows exactly.
    if (qint64(indice.filas) * (indice.cuenta - 1) >= indice.alto || qint64(indice.filas) * indice.cuenta < indice.alto)
        return {};
    return indice;
}

// The extensions of the index, of each strip and of the picture's last column and last row (a
// picture one pixel wide and one high, for drawing the edges out without any strip), after
// "<picture>@<ratio>x.".
inline QString ExtensionIndiceFranjas()
{
    return QStringLiteral("franjas");
}

inline QString ExtensionUltimaColumna()
{
    return QStringLiteral("columna.raw");
}

inline QString ExtensionUltimaFila()
{
    return QStringLiteral("fila.raw");
}

inline QString ExtensionFranja(int numero)
{
    return QStringLiteral("franja-%1.raw").arg(numero, 2, 10, QLatin1Char('0'));
}

} // namespace ui

#pragma once
// The uncompressed picture format embedded for the fast start: a 16-byte header (magic,
// width, height, QImage format, each a little-endian 32-bit word) followed by the rows, four
// bytes per pixel with no padding. Embedded uncompressed, the pixels are shown straight from
// the program's read-only data: no decoding and no heap copy.

#include <QByteArray>
#include <QImage>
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

} // namespace ui

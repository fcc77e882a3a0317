/*
 * Builds the text of a message, from the catalogue row or from the caller, and delivers it either
 * to a diverted receiver or to the message box. A catalogue message is read, has its parameters
 * filled in and its columns converted, and only then is delivered; a missing row or missing
 * parameters end in a plain text message and -1. Two file-level variables are shared by all calls:
 * the receiver, and a flag that is true while the catalogue is being read. InformarErrorBase
 * consults that flag, so a failed read is reported as plain text rather than by another catalogue
 * lookup.
 */
#include "messages/Catalogo.h"

#include "messages/InformarErrorBase.h"
#include "messages/LecturaCatalogo.h"
#include "messages/frmMsgBox.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

bool leyendoCatalogo = false;
std::function<std::int16_t(const MensajeMostrado &)> receptorMensajes;

bool EsNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString ComoTexto(const QVariant &v)
{
    if (EsNulo(v))
        throw ado::ClientError("Uso no válido de Null");
    return v.toString();
}

QString ComoTextoOVacio(const QVariant &v) { return EsNulo(v) ? QString() : v.toString(); }

// A number of the row as a 16-bit integer; a fraction rounds half to even, as the assignment of
// a number to an integer property does.
std::int16_t ComoCorto(const QVariant &v)
{
    // Tested first so that a null is reported as a null and not as a type mismatch or a zero.
    if (EsNulo(v))
        throw ado::ClientError("Uso no válido de Null");
    bool ok = false;
    double valor = 0;
    const auto tipo = v.metaType().id();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
        // 2.5 gives 2 and 3.5 gives 4.
        valor = std::nearbyint(v.toDouble(&ok)); // the default rounding: to nearest, ties to even
    } else {
        const qlonglong entero = v.toLongLong(&ok);
        if (ok) {
            valor = static_cast<double>(entero);
        } else {
            // Text such as "2.5" fails as an integer and is read here as a double, giving 2.
            valor = std::nearbyint(v.toString().trimmed().toDouble(&ok));
        }
    }
    // A NaN must stop here: it compares false with both limits below and would reach the cast.
    if (!ok || !std::isfinite(valor))
        throw ado::ClientError("No coinciden los tipos");
    // The range is checked after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768
    // and is refused.
    if (valor < std::numeric_limits<std::int16_t>::min() || valor > std::numeric_limits<std::int16_t>::max())
        throw ado::ClientError("Desbordamiento");
    return static_cast<std::int16_t>(valor);
}

std::int16_t Mostrar(frmMsgBox &caja)
{
    caja.MostrarModal();
    // The answer is copied before Unload, so it does not depend on what unloading does to the box.
    const std::int16_t respuesta = caja.Resultado;
    caja.Unload();
    return respuesta;
}

} // namespace

// The previous value is kept and restored, so an inner guard that ends leaves the flag true for
// the outer one.
LecturaCatalogo::LecturaCatalogo() : anterior_(leyendoCatalogo) { leyendoCatalogo = true; }
LecturaCatalogo::~LecturaCatalogo() { leyendoCatalogo = anterior_; }
bool LecturaCatalogo::EnCurso() { return leyendoCatalogo; }

void DesviarMensajes(std::function<std::int16_t(const MensajeMostrado &)> receptor)
{
    receptorMensajes = std::move(receptor);
}

std::int16_t MostrarTexto(const QString &texto, const QString &titulo)
{
    if (receptorMensajes)
        return receptorMensajes(MensajeMostrado{texto, titulo, 0});
    frmMsgBox &caja = frmMsgBox::Instancia();
    caja.Mensaje = texto;
    caja.titulo = titulo;
    // Each property is set, even to zero or empty, so that nothing from an earlier message shows
    // in this one.
    caja.TipoBotones = 0;
    caja.DefaultBotones = 0;
    caja.TipoMensaje = 16;
    caja.TextoBotones.clear();
    caja.Textohelp.clear();
    return Mostrar(caja);
}

std::int16_t MostrarMensaje(std::int16_t codigo) { return MostrarMensaje(codigo, QVariantList{}); }

std::int16_t MostrarMensaje(std::int16_t codigo, const QVariantList &parametros)
{
    const QString sql = QStringLiteral("SELECT mensaje, boton, tipo_ventana, boton_default, titulo, help, captions ") +
                        QStringLiteral(" FROM ") + NombreConOwner(QStringLiteral("errores_vb")) +
                        QStringLiteral(" WHERE codigo_error=") + QString::number(codigo);
    std::unique_ptr<ado::Recordset> rs;
    {
        // The block limits the flag to the read itself; messages shown afterwards find it
        // restored.
        const LecturaCatalogo lectura;
        AbrirConsultaInformada(sql, rs, true);
    }
    if (!rs)
        throw ado::ClientError("El catálogo de mensajes no pudo leerse");

    // An unopened result throws here: the failure has been reported and passes to the caller.
    if (rs->RecordCount() < 1) {
        MostrarTexto(QStringLiteral("El código de error :") + QString::number(codigo) +
                         QStringLiteral(" no se encuentra cargado.\r\nError en tabla ERRORES"),
                     QStringLiteral("ERROR"));
        return -1;
    }
    rs->MoveFirst();

    QString texto = ComoTexto(rs->Fields(QStringLiteral("mensaje")));
    const QChar arroba(u'@');
    if (parametros.isEmpty()) {
        if (texto.contains(arroba)) {
            MostrarTexto(QStringLiteral("Falta definir Parámetros.\r\nVer el Mensaje: \r\n") + texto,
                         QStringLiteral("ERROR"));
            return -1;
        }
    } else {
        if (!texto.contains(arroba))
            texto += QStringLiteral("\r\n@");
        // Parameters fill the marks from left to right: "@ de @" with 3 and 7 becomes "3 de 7".
        // Surplus parameters are dropped and surplus marks stay in the text.
        for (const QVariant &parametro : parametros) {
            const qsizetype lugar = texto.indexOf(arroba);
            if (lugar < 0)
                break;
            texto.replace(lugar, 1, parametro.toString());
        }
    }

    // Every value is converted before any property changes.
    const QString titulo = ComoTexto(rs->Fields(QStringLiteral("titulo")));
    const std::int16_t boton = ComoCorto(rs->Fields(QStringLiteral("boton")));
    const std::int16_t botonDefault = ComoCorto(rs->Fields(QStringLiteral("boton_default")));
    const std::int16_t tipoVentana = ComoCorto(rs->Fields(QStringLiteral("tipo_ventana")));
    const QString captions = ComoTextoOVacio(rs->Fields(QStringLiteral("captions")));
    const QString help = ComoTextoOVacio(rs->Fields(QStringLiteral("help")));

    // Checked after the conversions, so a row that cannot be shown throws with a receiver just as
    // with the window. The recordset is released before the receiver runs.
    if (receptorMensajes) {
        rs.reset();
        return receptorMensajes(MensajeMostrado{texto, titulo, codigo});
    }

    frmMsgBox &caja = frmMsgBox::Instancia();
    caja.Mensaje = texto;
    caja.titulo = titulo;
    caja.TipoBotones = boton;
    caja.DefaultBotones = botonDefault;
    caja.TipoMensaje = tipoVentana;
    caja.TextoBotones = captions;
    caja.Textohelp = help;
    const std::int16_t respuesta = Mostrar(caja);
    rs.reset();
    return respuesta;
}

#include "db/Plantillas.h"

#include "db/Consultas.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"

#include <exception>
#include <memory>

namespace {

void AvisarPlantillaMal()
{
    try {
        MostrarTexto(QStringLiteral("Error en la confección de la consulta ASIGOWNER no aplicable"),
                     QStringLiteral("Error Interno"));
    } catch (const std::exception &) {
    }
}

} // namespace

QString ExpandirPlantilla(QString &texto, const QString &marcador, const QString &abre, const QString &cierra)
{
    if (!texto.startsWith(marcador, Qt::CaseSensitive))
        return texto;
    texto.remove(0, marcador.size());
    if (abre.isEmpty())
        return texto;

    // One pass over the template: what replaced a placeholder is never searched again, so braces
    // in the owner (it comes from the server) are left as they are and the text cannot grow
    // beyond one owner per placeholder. A closing brace met before an opening one stays in the
    // text and, as it would stand first in every later search, makes each later placeholder
    // fall back to a one-character name after the message.
    QString resultado;
    resultado.reserve(texto.size());
    bool cierreSuelto = false;
    qsizetype desde = 0;
    while (desde < texto.size()) {
        const qsizetype abreEn = texto.indexOf(abre, desde, Qt::CaseSensitive);
        if (abreEn < 0)
            break;
        const qsizetype cierreAntes = cierra.isEmpty() ? -1 : texto.indexOf(cierra, desde, Qt::CaseSensitive);
        if (cierreAntes >= 0 && cierreAntes < abreEn)
            cierreSuelto = true;
        const qsizetype nombreEn = abreEn + abre.size();
        const qsizetype cierraEn =
            cierreSuelto || cierra.isEmpty() ? -1 : texto.indexOf(cierra, nombreEn, Qt::CaseSensitive);
        QString nombre;
        if (cierraEn < 0) {
            AvisarPlantillaMal();
            nombre = texto.mid(nombreEn, 1);
            if (nombre.isEmpty() || !QStringView(texto).mid(nombreEn + 1).startsWith(cierra))
                break; // the fallback name is no placeholder here: the rest stays as it is
        } else {
            nombre = texto.mid(nombreEn, cierraEn - nombreEn);
        }
        resultado += QStringView(texto).mid(desde, abreEn - desde);
        resultado += NombreConOwner(nombre);
        desde = nombreEn + nombre.size() + cierra.size();
    }
    resultado += QStringView(texto).mid(desde);
    texto = resultado;
    return texto;
}

QVariant ValorConsulta(QString &sql, const QVariant &defecto, ado::Connection *cn, const ado::Parametros &parametros)
{
    ExpandirPlantilla(sql, QStringLiteral("//"), QStringLiteral("{"), QStringLiteral("}"));
    std::unique_ptr<ado::Recordset> rs;
    if (!AbrirConsultaOrdenada(rs, sql, QString(), cn, 0, parametros))
        throw ado::ClientError("la consulta no pudo abrirse");
    if (rs->RecordCount() < 1)
        return defecto;
    rs->MoveFirst();
    return rs->Fields(0);
}

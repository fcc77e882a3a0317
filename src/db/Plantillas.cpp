#include "db/Plantillas.h"

#include "db/Consultas.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <exception>
#include <memory>

QString ExpandirPlantilla(QString &texto, const QString &marcador, const QString &abre, const QString &cierra)
{
    if (!texto.startsWith(marcador, Qt::CaseSensitive))
        return texto;
    texto.remove(0, marcador.size());
    if (abre.isEmpty())
        return texto;

    // Each pass that changes the text consumes at least one opening brace of the template, so
    // this many passes are enough unless the owner itself carries braces.
    qsizetype pasosRestantes = texto.count(abre);
    while (pasosRestantes-- > 0 && texto.contains(abre)) {
        const qsizetype abreEn = texto.indexOf(abre);
        const qsizetype cierraEn = cierra.isEmpty() ? -1 : texto.indexOf(cierra);
        qsizetype largo = cierraEn - abreEn - abre.size();
        if (cierraEn < 0 || cierraEn <= abreEn) {
            try {
                MostrarTexto(QStringLiteral("Error en la confección de la consulta ASIGOWNER no aplicable"),
                             QStringLiteral("Error Interno"));
            } catch (const std::exception &) {
            }
            largo = 1;
        }
        const QString nombre = texto.mid(abreEn + abre.size(), largo);
        const QString marcadorNombre = abre + nombre + cierra;
        if (!texto.contains(marcadorNombre, Qt::CaseSensitive))
            break; // a malformed placeholder that cannot be replaced would loop for ever
        texto.replace(marcadorNombre, NombreConOwner(nombre), Qt::CaseSensitive);
    }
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

/*
 * Reads and creates rows of the CONFIG table and asks the server for its date. ObtenerParametro
 * may first count and insert the row, then reads it with the same condition; LeerParametroCAS only
 * reads. A query that cannot be opened surfaces as ado::ClientError, through ExigirAbierta or
 * ValorConsulta, while a missing row gives an ordinary result.
 */
#include "db/ParametrosConfig.h"

#include "db/Consultas.h"
#include "db/Plantillas.h"
#include "messages/Catalogo.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"
#include "session/Glob_PpalGeneral.h"

#include <memory>

namespace {

// Doubles the inner quotes so that the value stays one literal: O'Higgins becomes 'O''Higgins'.
QString Comillas(const QString &valor)
{
    QString doblado = valor;
    doblado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doblado + QLatin1Char('\'');
}

void ExigirAbierta(bool abierta)
{
    if (!abierta)
        throw ado::ClientError("la consulta no pudo abrirse");
}

} // namespace

bool LeerParametroCAS(QVariant &valor, const QString &nombre, std::int16_t codigo)
{
    const QString sql = QStringLiteral("SELECT contenido FROM config WHERE sistema='CAS' ") +
                        QStringLiteral("AND nombre_parametro = ") + Comillas(nombre);
    std::unique_ptr<ado::Recordset> rs;
    ExigirAbierta(AbrirConsulta(sql, rs, true));
    if (rs->RecordCount() != 0) {
        rs->MoveFirst();
        // A row whose content is NULL still counts as found: valor is null and the result true.
        valor = rs->Fields(0);
        return true;
    }
    MostrarMensaje(codigo);
    return false;
}

QString ObtenerParametro(const QString &sistema, const QString &nombre, const QString &defecto,
                         const QString &descripcion, const QString &modificable)
{
    // An empty name turns into NULL here, and a comparison with NULL matches no row.
    const QString n = LiteralSQL(nombre.toUpper(), true);
    const QString s = LiteralSQL(sistema.toUpper(), true);
    const QString condicion =
        QStringLiteral(" WHERE upper(Nombre_parametro)=") + n + QStringLiteral(" AND upper(Sistema)=") + s;

    if (!descripcion.isEmpty()) {
        // The leading // makes ValorConsulta expand {CONFIG} to the table name with its owner.
        QString cuenta = QStringLiteral("//SELECT COUNT(1) FROM {CONFIG}") + condicion;
        const QVariant filas = ValorConsulta(cuenta, 0);
        if (filas.toString().toDouble() == 0) {
            QString alta = QStringLiteral("//INSERT INTO {CONFIG} (sistema, nombre_parametro, descripcion, contenido, "
                                          "modificable) VALUES (") +
                           Comillas(sistema) + QStringLiteral(", ") + Comillas(nombre) + QStringLiteral(", ") +
                           Comillas(descripcion) + QStringLiteral(", ") + Comillas(defecto) + QStringLiteral(", ") +
                           Comillas(modificable) + QLatin1Char(')');
            // EjecutarSentencia sends its text as it stands, so the template is expanded before
            // the call.
            ExpandirPlantilla(alta, QStringLiteral("//"), QStringLiteral("{"), QStringLiteral("}"));
            EjecutarSentencia(alta);
        }
    }

    QString lectura = QStringLiteral("SELECT CONTENIDO FROM ") + NombreConOwner(QStringLiteral("CONFIG")) + condicion;
    // A missing row yields defecto; a row with NULL content yields a null value and ends in the
    // exception below.
    const QVariant valor = ValorConsulta(lectura, defecto);
    if (valor.isNull())
        throw ado::ClientError("el parámetro no tiene contenido");
    return valor.toString();
}

QString LiteralSQL(const QString &texto, bool mantener)
{
    if (texto.isEmpty())
        return QStringLiteral("NULL");
    // Lets a literal pass a second time without gaining a second pair of quotes.
    if (mantener && (texto.startsWith(QLatin1Char('\'')) || texto == QLatin1String("NULL")))
        return texto;
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

QDateTime FechaServidor(bool conHora)
{
    std::unique_ptr<ado::Recordset> rs;
    ExigirAbierta(AbrirConsultaOrdenada(rs, QStringLiteral("SELECT sysdate FROM dual")));
    rs->MoveFirst();
    const QVariant valor = rs->Fields(0);
    QDateTime momento;
    // A plain date counts from midnight; a value that fits neither branch leaves momento invalid,
    // which the check below turns into the exception.
    if (valor.typeId() == QMetaType::QDate)
        momento = valor.toDate().startOfDay();
    else if (valor.canConvert<QDateTime>())
        momento = valor.toDateTime();
    if (valor.isNull() || !momento.isValid())
        throw ado::ClientError("la fecha del servidor no es una fecha");
    if (conHora)
        return momento;
    // Through its day/month/year text, as the regional date order in force reads it back.
    const QString texto = momento.toString(QStringLiteral("dd/MM/yyyy"));
    return QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).startOfDay();
}

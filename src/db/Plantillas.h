#pragma once
// Query templates ("//" marker, "{TABLE}" placeholders) and single-value queries.

#include "platform/ado/Connection.h"

#include <QString>
#include <QVariant>

// A text that starts with marcador loses it, and every abre + name + cierra in it becomes
// NombreConOwner(name). Other texts are returned unchanged. texto receives the result.
// Always ends: a placeholder that cannot be replaced, after its message, stops the expansion.
QString ExpandirPlantilla(QString &texto, const QString &marcador, const QString &abre, const QString &cierra);
// First column of the first row, or defecto when there is no row. sql receives the expanded
// text. Throws ado::ClientError when the query could not be opened (already reported).
QVariant ValorConsulta(QString &sql, const QVariant &defecto, ado::Connection *cn = nullptr,
                       const ado::Parametros &parametros = {});

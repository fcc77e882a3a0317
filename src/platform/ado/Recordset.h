#pragma once
// A static, client-side query result: every row is fetched when it opens.

#include "platform/ado/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace ado {

class Recordset {
public:
    // Opens the query on the connection with its bound values. False on failure, with the
    // connection's Errors() filled; the recordset then stays unopened.
    bool Open(const QString &sql, Connection &cn, const Parametros &parametros = {});
    bool IsOpen() const { return open_; }

    // Each accessor throws ClientError when the recordset is not open, or (Fields) when there
    // is no current row or no such column.
    long RecordCount() const;
    void MoveFirst();
    void MoveNext();
    bool Eof() const;
    // Values are typed: NULL as a null QVariant, numbers as qlonglong or double, texts as
    // QString, dates as QDate / QDateTime.
    QVariant Fields(int index) const;
    QVariant Fields(const QString &name) const; // case-insensitive, as the Windows client
    int FieldCount() const;

    const QString &Source() const { return source_; }

private:
    void RequireOpen() const;
    bool open_ = false;
    QString source_;
    QStringList names_;
    std::vector<std::vector<QVariant>> rows_;
    long position_ = 0;
};

} // namespace ado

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
    // Opens the query on the connection with its bound values and reads every row. False on
    // failure, with the connection's errors() filled; the recordset then stays unopened. A
    // statement that returns no rows runs and leaves the recordset unopened (true).
    bool Open(const QString &sql, Connection &cn, const Parametros &parametros = {});
    bool IsOpen() const { return open_; }

    // Each accessor throws ClientError when the recordset is not open, or (Fields) when there
    // is no current row or no such column.
    long RecordCount() const;
    void MoveFirst(); // on an empty result Eof() stays true
    void MoveNext();  // throws ClientError at Eof()
    bool Eof() const;
    // Values are typed: NULL as a null QVariant; integers as qlonglong; NUMERIC as qlonglong
    // when the value is whole (scale 0) and fits, else double; floats as double; texts as
    // QString; DATE as QDate, TIMESTAMP as QDateTime, TIME as QTime; booleans as bool.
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

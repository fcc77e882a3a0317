#pragma once
// What a span of a benchmark sent to the server, read from the server's log (log_statement =
// all, log_connections on).

#include <QString>
#include <QStringList>

#include <optional>

namespace bench {

struct Enviado {
    QStringList mensajes; // each query message logged (first line), savepoint names made alike
    int conexiones = 0;   // sessions authorised

    // The statements the program's own steps ask for: the messages split into their
    // statements, without what the ODBC driver adds on its own (its settings when it connects,
    // the savepoint around each statement of protocol 7.4-2).
    QStringList Sentencias() const;
};

class LogServidor {
public:
    explicit LogServidor(QString archivo) : archivo_(std::move(archivo)) {}
    // From here on.
    void Marcar();
    // What was logged since the mark. With hastaMs, only the lines logged up to that moment
    // (milliseconds since the epoch), which needs log_line_prefix to begin with '%n '.
    Enviado Leer(std::optional<double> hastaMs = std::nullopt) const;

private:
    QString archivo_;
    qint64 desde_ = 0;
};

} // namespace bench

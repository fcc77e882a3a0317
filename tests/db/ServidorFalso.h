#pragma once
// A stand-in for a database server that refuses every connection during its start-up message
// exchange, as a server that is starting up or shutting down does. It listens on the Unix
// socket the data source names and answers each client with one fatal error.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

class ServidorFalso {
public:
    // carpeta: the socket folder; the socket is carpeta/.s.PGSQL.<puerto>.
    ServidorFalso(const QString &carpeta, int puerto);
    ~ServidorFalso();
    ServidorFalso(const ServidorFalso &) = delete;
    ServidorFalso &operator=(const ServidorFalso &) = delete;

    bool Escuchando() const { return fd_ >= 0; }
    // The error each new client gets: SQLSTATE and message text.
    void Responder(const QByteArray &sqlState, const QByteArray &texto);
    int Atendidos() const { return atendidos_; }

private:
    void Atender();
    void Contestar(int cliente);

    QByteArray ruta_;
    int fd_ = -1;
    std::atomic<bool> terminar_{false};
    std::atomic<int> atendidos_{0};
    std::mutex mutex_;
    QByteArray sqlState_;
    QByteArray texto_;
    std::thread hilo_;
};

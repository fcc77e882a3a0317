#pragma once
// Stand-ins for a server that does not answer, for the tests of the waits' bounds: a listener
// that accepts and never answers, and a pass-through to the private server's socket that can be
// stopped as a process is (SIGSTOP), or that stops by itself once a login has been accepted.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace prueba {

// A listening Unix socket carpeta/.s.PGSQL.5432 (the name the PostgreSQL driver looks for),
// which accepts into its backlog and never answers; -1 when it cannot be made. The caller closes it.
int EscucharSinResponder(const QString &carpeta);

class Intermediario {
public:
    enum class Modo {
        Pasa,             // passes everything on
        DetenerTrasLogin, // stops once AuthenticationOk has gone through to the client
        Detenido,         // as a stopped process: neither accepts nor passes anything on
    };

    // Listens in carpeta (as EscucharSinResponder) and passes on to the socket at servidor.
    Intermediario(const QString &carpeta, const QByteArray &servidor);
    ~Intermediario();
    Intermediario(const Intermediario &) = delete;
    Intermediario &operator=(const Intermediario &) = delete;

    bool Listo() const { return escucha_ >= 0; }
    void FijarModo(Modo m) { modo_ = m; }

private:
    void Bucle();

    QByteArray servidor_;
    int escucha_ = -1;
    std::vector<std::pair<int, int>> pares_;
    std::atomic<Modo> modo_{Modo::Pasa};
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

} // namespace prueba

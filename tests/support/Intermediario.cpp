/*
 * Relays bytes between clients of a Unix socket and a real server's socket, on one background
 * thread that can be made to go silent. The constructor opens the listener and starts the thread;
 * Bucle then accepts clients, pairs each with its own server connection and copies both ways.
 * Other threads steer it only through the atomics modo_ and fin_; pares_ belongs to the thread
 * until the destructor has joined it.
 */
#include "support/Intermediario.h"

#include <QFile>

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace prueba {

namespace {

int ConectarA(const QByteArray &path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    if (::connect(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}


} // namespace

// bind fails when the path already exists, so a socket file left there is removed first.
int EscucharSinResponder(const QString &carpeta) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(carpeta + QStringLiteral("/.s.PGSQL.5432"));
    qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
    ::unlink(path.constData());
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(s, 16) != 0)
        return -1;
    return s;
}


Intermediario::Intermediario(const QString &carpeta, const QByteArray &servidor) : servidor_(servidor) {
    escucha_ = EscucharSinResponder(carpeta);
    // Started last, because Bucle reads escucha_ without a lock.
    hilo_ = std::thread([this] { Bucle(); });
}

Intermediario::~Intermediario() {
    fin_ = true;
    // Joined before the closes below, so that the thread cannot use a descriptor already closed.
    hilo_.join();
    for (auto &[a, b] : pares_) {
        ::close(a);
        ::close(b);
    }
    if (escucha_ >= 0)
        ::close(escucha_);
}

void Intermediario::Bucle() {
    static const char kLoginAceptado[] = {'R', 0, 0, 0, 8, 0, 0, 0, 0};
    std::vector<char> buffer(1 << 16);
    while (!fin_) {
        std::vector<pollfd> fds;
        const bool detenido = modo_ == Modo::Detenido;
        // While stopped, entries stay in place with no events asked for, which keeps the indexes
        // fixed: 0 is the listener, pair i is at 1 + 2i (client) and 2 + 2i (server).
        fds.push_back({escucha_, static_cast<short>(detenido ? 0 : POLLIN), 0});
        for (auto &[cliente, servidor] : pares_) {
            fds.push_back({cliente, static_cast<short>(detenido ? 0 : POLLIN), 0});
            fds.push_back({servidor, static_cast<short>(detenido ? 0 : POLLIN), 0});
        }
        // The 20 ms limit lets an idle loop notice a change of modo_ or fin_.
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            const int s = c >= 0 ? ConectarA(servidor_) : -1;
            if (s >= 0)
                pares_.push_back({c, s});
            else if (c >= 0)
                ::close(c);
        }
        for (std::size_t i = 0; i < pares_.size(); ++i) {
            for (int lado = 0; lado < 2; ++lado) {
                // poll reports POLLHUP even when not asked for, so the mode is tested again here;
                // it may also have changed during this pass.
                if (!(fds[1 + 2 * i + lado].revents & (POLLIN | POLLHUP)) || modo_ == Modo::Detenido)
                    continue;
                const int desde = lado == 0 ? pares_[i].first : pares_[i].second;
                const int hacia = lado == 0 ? pares_[i].second : pares_[i].first;
                const ssize_t n = ::read(desde, buffer.data(), buffer.size());
                // End of input closes only the other side's writing half, so the opposite
                // direction can still drain.
                if (n <= 0) {
                    ::shutdown(hacia, SHUT_WR);
                    continue;
                }
                ssize_t pasar = n;
                if (lado == 1 && modo_ == Modo::DetenerTrasLogin) {
                    const auto it = std::search(buffer.begin(), buffer.begin() + n, std::begin(kLoginAceptado),
                                                std::end(kLoginAceptado));
                    if (it != buffer.begin() + n) {
                        // With the 9-byte message at offset 0 of a 300-byte read, pasar is 9: the
                        // client gets the acceptance and nothing after it.
                        pasar = (it - buffer.begin()) + static_cast<ssize_t>(sizeof kLoginAceptado);
                        modo_ = Modo::Detenido;
                    }
                }
                // write may take fewer bytes than offered, so it repeats from hecho.
                for (ssize_t hecho = 0; hecho < pasar;) {
                    const ssize_t w = ::write(hacia, buffer.data() + hecho, static_cast<std::size_t>(pasar - hecho));
                    if (w <= 0)
                        break;
                    hecho += w;
                }
            }
        }
    }
}

} // namespace prueba

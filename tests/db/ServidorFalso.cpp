/*
 * Runs a one-thread server on a Unix socket that speaks just enough of the PostgreSQL protocol to
 * refuse a client. The constructor starts the thread only once the socket listens; otherwise fd_
 * stays at -1 and no thread runs. Clients are served one after another: the start-up packet is
 * read, one error is sent and the socket is closed. The error's code and text are shared with the
 * test's thread under mutex_.
 */
#include "ServidorFalso.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr quint32 kPedidoSsl = 80877103;
constexpr quint32 kPedidoGss = 80877104;

// A read may return fewer bytes than asked, so it loops until n have come. The five seconds limit
// each wait, not the whole; a timeout, an error or a client that closes early gives false.
bool LeerTodo(int fd, char *destino, size_t n)
{
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t leidos = read(fd, destino, n);
        if (leidos <= 0)
            return false;
        destino += leidos;
        n -= static_cast<size_t>(leidos);
    }
    return true;
}

// Big-endian, as the protocol sends it: 04 D2 16 2F gives 80877103. The unsigned view keeps bytes
// above 0x7F from being sign-extended.
quint32 Entero(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void Escribir(int fd, const QByteArray &datos)
{
    const char *p = datos.constData();
    size_t n = static_cast<size_t>(datos.size());
    while (n > 0) {
        const ssize_t escritos = write(fd, p, n);
        if (escritos <= 0)
            return;
        p += escritos;
        n -= static_cast<size_t>(escritos);
    }
}

} // namespace

ServidorFalso::ServidorFalso(const QString &carpeta, int puerto)
    : ruta_((carpeta + QStringLiteral("/.s.PGSQL.") + QString::number(puerto)).toLocal8Bit()),
      sqlState_("57P03"), texto_("the database system is starting up")
{
    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    // An equal length is refused too: the path needs one byte more for its NUL, which the zeroed
    // structure supplies.
    if (static_cast<size_t>(ruta_.size()) >= sizeof(direccion.sun_path))
        return;
    std::memcpy(direccion.sun_path, ruta_.constData(), static_cast<size_t>(ruta_.size()));
    // A socket file left by an earlier run would make bind fail.
    unlink(ruta_.constData());
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd_ < 0)
        return;
    if (bind(fd_, reinterpret_cast<sockaddr *>(&direccion), sizeof(direccion)) != 0 || listen(fd_, 8) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    hilo_ = std::thread([this] { Atender(); });
}

ServidorFalso::~ServidorFalso()
{
    // The thread sees the flag after a wait of at most 100 ms, or after the client it is serving.
    // It must be joined before fd_ is closed, since it still polls it.
    terminar_ = true;
    if (hilo_.joinable())
        hilo_.join();
    if (fd_ >= 0) {
        close(fd_);
        unlink(ruta_.constData());
    }
}

void ServidorFalso::Responder(const QByteArray &sqlState, const QByteArray &texto)
{
    std::lock_guard<std::mutex> bloqueo(mutex_);
    sqlState_ = sqlState;
    texto_ = texto;
}

void ServidorFalso::Atender()
{
    while (!terminar_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int cliente = accept(fd_, nullptr, nullptr);
        if (cliente < 0)
            continue;
        ++atendidos_; // before the answer: the client may check the count as soon as it has it
        Contestar(cliente);
        close(cliente);
    }
}

void ServidorFalso::Contestar(int cliente)
{
    // The start-up packet: its length, then the protocol code. Encryption requests get "N" and
    // the real packet follows.
    for (;;) {
        char cabecera[8];
        if (!LeerTodo(cliente, cabecera, sizeof cabecera))
            return;
        const quint32 largo = Entero(cabecera);
        const quint32 codigo = Entero(cabecera + 4);
        if (codigo == kPedidoSsl || codigo == kPedidoGss) {
            Escribir(cliente, QByteArray("N"));
            continue;
        }
        // The length counts the eight bytes already read, so a smaller one would wrap around in
        // the subtraction below.
        if (largo < 8 || largo > 10000)
            return;
        QByteArray resto(static_cast<qsizetype>(largo - 8), '\0');
        if (!LeerTodo(cliente, resto.data(), static_cast<size_t>(resto.size())))
            return;
        break;
    }
    QByteArray campos;
    {
        std::lock_guard<std::mutex> bloqueo(mutex_);
        campos += 'S';
        campos += "FATAL";
        campos += '\0';
        campos += 'V';
        campos += "FATAL";
        campos += '\0';
        campos += 'C';
        campos += sqlState_;
        campos += '\0';
        campos += 'M';
        campos += texto_;
        campos += '\0';
    }
    campos += '\0';
    // The length counts its own four bytes but not the leading "E": the initial error has 58 bytes
    // of fields, so 62 is sent.
    const quint32 largo = static_cast<quint32>(campos.size() + 4);
    QByteArray mensaje("E");
    mensaje += char((largo >> 24) & 0xff);
    mensaje += char((largo >> 16) & 0xff);
    mensaje += char((largo >> 8) & 0xff);
    mensaje += char(largo & 0xff);
    mensaje += campos;
    Escribir(cliente, mensaje);
}

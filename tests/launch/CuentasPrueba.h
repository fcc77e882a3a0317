#pragma once
// Real accounts of the workstation for a test: created with useradd under names of their own
// (the test's process id in them), in the shared group "users" as ordinary accounts are, and
// removed with userdel when the object goes (also after a failed check); those a run that was
// killed left behind (its process is gone) are removed by the next. Needs the superuser.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

struct CuentaPrueba {
    QString nombre;
    uid_t uid = 0;
    gid_t gid = 0;
    QString casa; // a private home folder, for the programs it runs
};

class CuentasPrueba {
public:
    CuentasPrueba() = default;
    ~CuentasPrueba()
    {
        for (const CuentaPrueba &c : cuentas_) {
            Reintentar("userdel", {c.nombre});
        }
    }
    CuentasPrueba(const CuentasPrueba &) = delete;
    CuentasPrueba &operator=(const CuentasPrueba &) = delete;

    // A new account with its home folder under carpeta; nothing when useradd refused.
    std::optional<CuentaPrueba> Crear(const QString &sufijo, const QString &carpeta)
    {
        BorrarHuerfanas();
        const QString nombre = QStringLiteral("velto%1%2").arg(getpid()).arg(sufijo);
        // -l: nothing written to the login records, which userdel would leave behind.
        const bool creada =
            Reintentar("useradd", {"-M", "-N", "-l", "-c", kMarca, "-s", "/usr/sbin/nologin", nombre});
        const passwd *pw = creada ? getpwnam(nombre.toLocal8Bit().constData()) : nullptr;
        if (pw == nullptr) {
            return std::nullopt;
        }
        CuentaPrueba c{nombre, pw->pw_uid, pw->pw_gid, carpeta + "/casa-" + nombre};
        cuentas_.append(c);
        QDir().mkpath(c.casa);
        if (::chown(QFile::encodeName(c.casa).constData(), c.uid, c.gid) != 0) {
            return std::nullopt;
        }
        return c;
    }

    // Starts a program as the account, with a private home and temporary folder.
    static void Preparar(QProcess &p, const CuentaPrueba &c)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", c.casa);
        env.insert("TMPDIR", c.casa);
        env.insert("XDG_CONFIG_HOME", c.casa + "/config");
        env.insert("XDG_CACHE_HOME", c.casa + "/cache");
        env.remove("XDG_RUNTIME_DIR");
        p.setProcessEnvironment(env);
        const uid_t uid = c.uid;
        const gid_t gid = c.gid;
        p.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
                ::_exit(127);
            }
        });
    }

private:
    // /etc/passwd may be locked a moment by another program changing an account.
    static bool Reintentar(const QString &programa, const QStringList &argumentos)
    {
        for (int intento = 0; intento < 20; ++intento) {
            if (Ejecutar(programa, argumentos)) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    // Marks the fixture's accounts, so that no account of the machine's is ever taken for one.
    static constexpr const char *kMarca = "cuenta de prueba de velto";

    // Accounts of this fixture (marked, named "velto", a process id, a letter) whose process no
    // longer runs.
    static void BorrarHuerfanas()
    {
        QStringList huerfanas;
        setpwent();
        while (const passwd *pw = getpwent()) {
            const QString nombre = QString::fromLocal8Bit(pw->pw_name);
            static const QRegularExpression patron(QStringLiteral("^velto([0-9]+)[a-z]$"));
            const QRegularExpressionMatch m = patron.match(nombre);
            if (m.hasMatch() && pw->pw_gecos != nullptr && QLatin1String(pw->pw_gecos) == QLatin1String(kMarca) &&
                ::kill(static_cast<pid_t>(m.captured(1).toLong()), 0) != 0 && errno == ESRCH) {
                huerfanas << nombre;
            }
        }
        endpwent();
        for (const QString &nombre : huerfanas) {
            Reintentar("userdel", {nombre});
        }
    }

    static bool Ejecutar(const QString &programa, const QStringList &argumentos)
    {
        QProcess p;
        p.start(programa, argumentos);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QList<CuentaPrueba> cuentas_;
};

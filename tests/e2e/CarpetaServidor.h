#pragma once

#include <QProcess>
#include <QString>

namespace e2e {

// Builds the demo's server folder in `servidor`, every module being `modulo`, with the modules'
// working folders beside the launcher in `carpetaLanzador`. Empty when done, else why not (the
// caller verifies it: a check inside a helper would only leave the helper).
inline QString ArmarCarpetaServidor(const QString &carpetaFuentes, const QString &servidor, const QString &modulo,
                                    const QString &carpetaLanzador)
{
    QProcess armar;
    armar.start(QStringLiteral("bash"),
                {carpetaFuentes + QStringLiteral("/demo/make_server_folder.sh"), servidor, modulo, carpetaLanzador});
    if (!armar.waitForFinished(30000))
        return QStringLiteral("make_server_folder.sh did not end");
    if (armar.exitStatus() != QProcess::NormalExit || armar.exitCode() != 0)
        return QString::fromLocal8Bit(armar.readAllStandardError());
    return {};
}

} // namespace e2e

#include "launch/CopiaConfiable.h"

#include "launch/RutaNativa.h"
#include "platform/os/Os.h"
#include "platform/os/Trust.h"

namespace {

bool SePuedeUsar(os::Trust confianza)
{
    // A missing copy is made by the refresh, and then it is the user's own.
    return confianza == os::Trust::Trusted || confianza == os::Trust::Missing;
}

} // namespace

QString CarpetaPropia(const QString &carpetaLocal)
{
    // The account never changes while the program runs.
    static const QString usuario = QString::fromStdString(os::UserName());
    return usuario.isEmpty() ? QString() : carpetaLocal + u'\\' + usuario;
}

QString ElegirCopiaLocal(const QString &carpetaLocal, const QString &nombreEjecutable)
{
    // The same few texts come back at every click: their native paths are kept.
    static RutaNativaRecordada rutaCarpeta, rutaCompartida, rutaPropia, rutaCopiaPropia;
    if (os::FolderTrust(rutaCarpeta.De(carpetaLocal)).trust != os::Trust::Trusted) {
        return {};
    }
    QString compartida = carpetaLocal + u'\\' + nombreEjecutable;
    if (SePuedeUsar(os::FileTrust(rutaCompartida.De(compartida)).trust)) {
        return compartida;
    }
    const QString propia = CarpetaPropia(carpetaLocal);
    if (propia.isEmpty() || !os::MakePrivateFolder(rutaPropia.De(propia))) {
        return {};
    }
    QString copiaPropia = propia + u'\\' + nombreEjecutable;
    return SePuedeUsar(os::FileTrust(rutaCopiaPropia.De(copiaPropia)).trust) ? copiaPropia : QString();
}

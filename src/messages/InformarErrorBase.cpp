#include "messages/InformarErrorBase.h"

#include "messages/Catalogo.h"
#include "messages/LecturaCatalogo.h"
#include "platform/ado/Connection.h"
#include "session/Glob_PpalGeneral.h"

#include <QString>
#include <QVariantList>
#include <exception>

namespace {

struct Mapeo {
    std::int32_t nativo;
    std::int16_t codigo;
    const char *parametro; // nullptr: the message takes no parameter
};

// The server's native error numbers that have a catalogue message of their own.
constexpr Mapeo kMapeo[] = {
    {1, 1, nullptr},        {54, 59, nullptr},      {904, 5, nullptr},      {1400, 2, nullptr},
    {1438, 403, nullptr},   {2292, 3, nullptr},     {6550, 4, nullptr},     {20101, 6, nullptr},
    {20103, 3, nullptr},    {20104, 130, nullptr},  {20105, 131, nullptr},  {20106, 132, nullptr},
    {20107, 133, nullptr},  {20108, 186, nullptr},  {20109, 212, nullptr},  {20110, 213, nullptr},
    {20111, 239, nullptr},  {20112, 313, nullptr},  {20113, 169, "Módulo Horario"},
    {20114, 327, nullptr},  {20115, 328, nullptr},  {20116, 368, nullptr},  {20117, 369, nullptr},
    {20118, 370, nullptr},  {20121, 377, "21"},
};

const Mapeo *Buscar(std::int32_t nativo)
{
    for (const Mapeo &m : kMapeo)
        if (m.nativo == nativo)
            return &m;
    return nullptr;
}

} // namespace

void InformarErrorBase(ado::Connection *cn, std::optional<std::int32_t> numero)
{
    if (!cn)
        cn = Glob_PpalGeneral.gcnConexion.get();

    std::int32_t nativo = 0;
    ado::Error primera; // a copy: showing a message may run queries on the same connection
    if (numero) {
        nativo = *numero;
    } else {
        if (!cn || cn->errors().empty())
            return; // nothing to report: no message, nothing cleared
        primera = cn->errors().Item(0);
        nativo = primera.NativeError;
        Glob_PpalGeneral.glErrorNativo = nativo;
    }

    // A failure of the catalogue read itself is shown as it is, never through the catalogue.
    const Mapeo *m = LecturaCatalogo::EnCurso() ? nullptr : Buscar(nativo);
    if (m) {
        if (m->parametro)
            MostrarMensaje(m->codigo, QVariantList{QString::fromUtf8(m->parametro)});
        else
            MostrarMensaje(m->codigo);
    } else if (numero) {
        MostrarTexto(QStringLiteral("Error Interno: El error ") + QString::number(nativo) +
                         QStringLiteral(" no esta contemplado"),
                     QStringLiteral("ERROR"));
    } else {
        MostrarTexto(primera.Description + QLatin1Char('\r') + QStringLiteral(" Number: ") +
                         QString::number(primera.Number),
                     QStringLiteral("ERROR"));
    }

    if (cn)
        cn->errors().Clear();
}

void InformarSinFallar(ado::Connection *cn)
{
    try {
        InformarErrorBase(cn);
    } catch (const std::exception &) {
    }
}

bool AbrirConsultaInformada(const QString &sql, std::unique_ptr<ado::Recordset> &rs, bool informar,
                            ado::Connection *cn, const ado::Parametros &parametros)
{
    rs = std::make_unique<ado::Recordset>();
    ado::Connection *conexion = cn ? cn : Glob_PpalGeneral.gcnConexion.get();
    if (!conexion)
        return false; // no connection: nothing the report could read
    try {
        if (rs->Open(sql, *conexion, parametros))
            return true;
    } catch (const std::exception &) {
    }
    if (informar)
        InformarSinFallar(conexion);
    return false;
}

#include "launch/TablaModulos.h"

#include "launch/RutaNativa.h"
#include "platform/os/Os.h"
#include "session/Glob_PpalGeneral.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<FilaModulo, 11> kModulos{{
    {u"BIE", u"Bienes Físicos",    u"Bienes Físicos",    1,  u"ImgBIE", u"lblBIE",
     u"bienes\\bienes.exe",                 u"\\bienes\\",         u"Bienes.exe"},
    {u"PRE", u"Presupuesto",       u"Presupuesto",       2,  u"ImgPRE", u"lblPRE",
     u"presupuesto\\presupuesto.exe",       u"\\presupuesto\\",    u"Presupuesto.exe"},
    {u"ING", u"Ingresos Públicos", u"Ingresos Públicos", 3,  u"ImgING", u"lblING",
     u"ingresos\\ingresos.exe",             u"\\ingresos\\",       u"Ingresos.exe"},
    {u"CRE", u"Crédito Público",   u"Credito Público",   4,  u"ImgCRE", u"lblCRE",
     u"credito\\credito.exe",               u"\\credito\\",        u"Credito.exe"},
    {u"CTA", u"Contabilidad",      u"Contabilidad",      5,  u"ImgCTA", u"lblCTA",
     u"contabilidad\\contabilidad.exe",     u"\\contabilidad\\",   u"Contabilidad.exe"},
    {u"PER", u"Personal",          u"Personal",          6,  u"ImgPER", u"lblPER",
     u"personal\\personal.exe",             u"\\personal\\",       u"Personal.exe"},
    {u"EST", u"Estadística",       u"Estadística",       7,  u"ImgEST", u"lblEST",
     u"estadistica\\estadistica.exe",       u"\\estadistica\\",    u"Estadistica.exe"},
    {u"INV", u"Inversión Pública", u"Inversión Pública", 8,  u"ImgINV", u"lblINV",
     u"inversiones\\inversiones.exe",       u"\\inversiones\\",    u"Inversiones.exe"},
    {u"CTR", u"Contrataciones",    u"Contrataciones",    9,  u"ImgCTR", u"lblCTR",
     u"contrataciones\\contrataciones.exe", u"\\contrataciones\\", u"Contrataciones.exe"},
    {u"CAS", u"CAS",               u"Configuración, Auditoría, Seguridad", 10, u"ImgCAS", u"lblCAS",
     u"cas\\cas.exe",                       u"\\cas\\",            u"Cas.exe"},
    {u"TES", u"Tesorería",         u"Tesorería",         11, u"ImgTES", u"lblTES",
     u"tesoreria\\tesoreria.exe",           u"\\tesoreria\\",      u"Tesoreria.exe"},
}};
// clang-format on

template <typename Campo>
const FilaModulo *Buscar(Campo campo, QStringView valor)
{
    // campo is a pointer to a member, so one loop serves any text column; the first matching row
    // wins, which makes a duplicate further down unreachable.
    for (const FilaModulo &m : kModulos) {
        if (m.*campo == valor) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

std::span<const FilaModulo> TablaModulos()
{
    // The span views the table itself; nothing is copied and it stays valid for the whole run.
    return kModulos;
}

const FilaModulo *BuscarModuloPorCodigo(QStringView codigo)
{
    return Buscar(&FilaModulo::codigo, codigo);
}

const FilaModulo *BuscarModuloPorNombre(QStringView nombre)
{
    // Accents and case count, and the tile's words are no substitute: "Crédito Público" finds CRE,
    // but its leyenda "Credito Público" gives nullptr.
    return Buscar(&FilaModulo::nombre, nombre);
}

const FilaModulo *BuscarModuloPorEtiqueta(QStringView etiqueta)
{
    return Buscar(&FilaModulo::etiqueta, etiqueta);
}

QString EjecutableServidor(const FilaModulo &modulo)
{
    // The row's path has no leading separator, so gsVeltoHome must end in one: "S:\velto\" with
    // BIE gives "S:\velto\bienes\bienes.exe".
    return Glob_PpalGeneral.gsVeltoHome + modulo.rutaServidor.toString();
}

QString CarpetaTrabajoModulo(const FilaModulo &modulo)
{
    // The program's folder does not move while it runs: its text is made once it is known.
    static QString carpetaPrograma;
    // Empty means not yet known, so an empty answer is asked for again on the next call.
    if (carpetaPrograma.isEmpty()) {
        carpetaPrograma = TextoDeRuta(os::ExecutableFolder());
    }
    // Here the separator comes from the row: "C:\velto" and "\bienes\" give "C:\velto\bienes\".
    return carpetaPrograma + modulo.carpetaTrabajo.toString();
}

QString NombreEjecutableModulo(const FilaModulo &modulo)
{
    // A bare file name, which EjecutarModulo joins to the local folder with a backslash.
    return modulo.ejecutable.toString();
}

#pragma once
// The fixed table of the suite's eleven modules: what ties a module's code to its name in the
// database and its tile controls in the main window, and the files that starting it needs.
// Adding a module means adding a row (and its permission flag to the main window).

#include <QString>
#include <QStringView>
#include <span>

struct FilaModulo {
    QStringView codigo;         // three capital letters; key of the row
    QStringView nombre;         // column sistema of USUARIO_MENU, compared exactly
    QStringView leyenda;        // words drawn on the tile by the artwork
    int fila;                   // row in the main window, from 1 at the top
    QStringView imagen;         // tile overlay whose click starts the module ("ImgBIE")
    QStringView etiqueta;       // transparent hot-spot label under it ("lblBIE")
    QStringView rutaServidor;   // relative to gsVeltoHome ("bienes\bienes.exe")
    QStringView carpetaTrabajo; // appended to the launcher's folder ("\bienes\")
    QStringView ejecutable;     // name of the local copy ("Bienes.exe")
};

// The eleven rows in the order of the main window.
std::span<const FilaModulo> TablaModulos();

// Look-ups, exact text comparison; nullptr when no row matches.
const FilaModulo *BuscarModuloPorCodigo(QStringView codigo);
const FilaModulo *BuscarModuloPorNombre(QStringView nombre);
const FilaModulo *BuscarModuloPorEtiqueta(QStringView etiqueta);

// gsVeltoHome immediately followed by the server path; no separator is added.
QString EjecutableServidor(const FilaModulo &modulo);
// The launcher's own folder (no trailing separator) followed by the row's working folder.
QString CarpetaTrabajoModulo(const FilaModulo &modulo);
// The file name of the module's local copy.
QString NombreEjecutableModulo(const FilaModulo &modulo);

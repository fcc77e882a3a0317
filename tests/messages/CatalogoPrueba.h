#pragma once
// Fixture of the catalogue and error-report tests: catalogue rows of our own (codes 9001..9099
// in the real catalogue, and two private catalogues under schemas of their own), a login
// account with the main connection open, and a record of every message box shown.

#include "db/Conexion.h"
#include "messages/frmMsgBox.h"
#include "platform/ui/Ui.h"
#include "session/Glob_PpalGeneral.h"
#include "support/ServidorPrueba.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace msgprueba {

inline const QString kUsuario = QStringLiteral("MSG_CATALOGO");
inline const QString kClave = QStringLiteral("clave");
inline const QString kOwner = QStringLiteral("OWNER_VELTO");
// A catalogue whose table lacks the captions column, and one with a row of NULL text at code 1.
inline const QString kOwnerSinColumna = QStringLiteral("MSG_SINCOLUMNA");
inline const QString kOwnerNulos = QStringLiteral("MSG_NULOS");

inline const char *const kFilasPropias = R"sql(
DELETE FROM owner_velto.errores_vb WHERE codigo_error BETWEEN 9001 AND 9099;
INSERT INTO owner_velto.errores_vb
    (codigo_error, mensaje, boton, tipo_ventana, boton_default, titulo, help, captions)
VALUES
    (9001, 'Primero @ y segundo @.', 0, 64, 0, 'Dos marcas', NULL, NULL),
    (9002, 'Sin marcas', 1, 48, 256, 'Sin marcas', 'ayuda.chm', NULL),
    (9003, '¿Desea continuar?', 3, 32, 256, 'Pregunta', NULL, NULL),
    (9004, 'Elija una opción', 4, 32, 0, 'Propios', 'manual.hlp', 'Guardar,Descartar'),
    (9005, NULL, 0, 16, 0, 'Texto nulo', NULL, NULL),
    (9006, 'Título nulo', 0, 16, 0, NULL, NULL, NULL),
    (9007, 'Botones de más de 16 bits', 70000, 16, 0, 'Desborda', NULL, NULL),
    (9008, 'Default nulo', 0, 16, NULL, 'Nulo', NULL, NULL),
    (9009, 'Icono nulo', 0, NULL, 0, 'Nulo', NULL, NULL),
    (9010, 'Botones nulos', NULL, 16, 0, 'Nulo', NULL, NULL),
    (9011, 'Texto con @ al medio', 0, 64, 0, 'Una marca', NULL, NULL),
    (9012, 'Icono de más de 16 bits', 0, -40000, 0, 'Desborda', NULL, NULL);

DROP SCHEMA IF EXISTS msg_sincolumna CASCADE;
CREATE SCHEMA msg_sincolumna;
CREATE TABLE msg_sincolumna.errores_vb (
    codigo_error integer NOT NULL PRIMARY KEY, mensaje varchar(500), boton integer,
    tipo_ventana integer, boton_default integer, titulo varchar(100), help varchar(255));
INSERT INTO msg_sincolumna.errores_vb SELECT codigo_error, mensaje, boton, tipo_ventana,
    boton_default, titulo, help FROM owner_velto.errores_vb;

DROP SCHEMA IF EXISTS msg_nulos CASCADE;
CREATE SCHEMA msg_nulos;
CREATE TABLE msg_nulos.errores_vb (LIKE owner_velto.errores_vb INCLUDING ALL);
INSERT INTO msg_nulos.errores_vb VALUES (1, NULL, 0, 16, 0, 'Texto nulo', NULL, NULL);

GRANT USAGE ON SCHEMA msg_sincolumna, msg_nulos TO velto_usuarios;
GRANT SELECT ON msg_sincolumna.errores_vb, msg_nulos.errores_vb TO velto_usuarios;
)sql";

inline const char *const kBorrarFilasPropias = R"sql(
DELETE FROM owner_velto.errores_vb WHERE codigo_error BETWEEN 9001 AND 9099;
DROP SCHEMA IF EXISTS msg_sincolumna CASCADE;
DROP SCHEMA IF EXISTS msg_nulos CASCADE;
)sql";

// Creates the rows and the account; true when everything is in place.
inline bool PrepararServidor()
{
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(QString::fromUtf8(kFilasPropias));
    if (!r.ok) {
        qWarning().noquote() << "cannot write the catalogue rows:" << r.error;
        return false;
    }
    prueba::QuitarCuenta(kUsuario);
    return prueba::CrearUsuario(kUsuario, kClave);
}

inline void LimpiarServidor()
{
    const prueba::ResultadoSql r = prueba::EjecutarSqlAdmin(QString::fromUtf8(kBorrarFilasPropias));
    if (!r.ok)
        qWarning().noquote() << "cannot remove the catalogue rows:" << r.error;
    prueba::QuitarCuenta(kUsuario);
}

// Opens gcnConexion as the login window does, with the session's owner.
inline bool Conectar()
{
    Glob_PpalGeneral.Reiniciar();
    Glob_PpalGeneral.glTipoConexion = 0;
    ConectarBase(kUsuario, kClave, QStringLiteral("2:"));
    Glob_PpalGeneral.gsOwner = kOwner;
    return Glob_PpalGeneral.gbConectado && Glob_PpalGeneral.gcnConexion;
}

// initTestCase of these tests: the rows and the account made, the main connection opened.
inline void EmpezarPrueba()
{
    QVERIFY(PrepararServidor());
    QVERIFY(Conectar());
}

// cleanupTestCase: the session reset, the rows and the account removed.
inline void TerminarPrueba()
{
    Glob_PpalGeneral.Reiniciar();
    LimpiarServidor();
}

// One message box as it was on screen.
struct Caja {
    QString mensaje;
    QString titulo;
    std::int16_t tipoBotones = 0;
    std::int16_t defaultBotones = 0;
    std::int16_t tipoMensaje = 0;
    QString textoBotones;
    QString textohelp;
    QStringList botones; // visible captions, left to right
    QString enfocado;    // caption of the focused button
    QString icono;       // picture resource, "" for none
};

// Records every box shown while it lives; accion (optional) answers each one, otherwise the
// box is closed without a button.
class Cajas {
public:
    explicit Cajas(std::function<void(frmMsgBox &)> accion = {}) : accion_(std::move(accion))
    {
        frmMsgBox::ResponderEnTests([this](frmMsgBox &m) {
            Caja c{m.Mensaje, m.titulo, m.TipoBotones, m.DefaultBotones, m.TipoMensaje, m.TextoBotones,
                   m.Textohelp, m.BotonesVisibles(), {}, m.PICTipo()->property("recurso").toString()};
            if (auto *b = qobject_cast<QPushButton *>(m.focusWidget()))
                c.enfocado = b->text();
            vistas.append(c);
            if (accion_)
                accion_(m);
        });
        ui::ResponderMessageBoxEnTests([this](const ui::MessageBoxMostrado &m) {
            sistema.append(m);
            return int(ui::IDOK);
        });
    }
    ~Cajas()
    {
        frmMsgBox::ResponderEnTests(nullptr);
        ui::ResponderMessageBoxEnTests(nullptr);
    }
    Cajas(const Cajas &) = delete;
    Cajas &operator=(const Cajas &) = delete;

    QList<Caja> vistas;
    QList<ui::MessageBoxMostrado> sistema;

private:
    std::function<void(frmMsgBox &)> accion_;
};

// Presses the visible button with this caption.
inline void Pulsar(frmMsgBox &m, const QString &caption)
{
    for (int i = 1; i <= 3; ++i) {
        QPushButton *b = m.CmdGenerico(i);
        if (!b->isHidden() && b->text() == caption) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(caption)));
}

} // namespace msgprueba

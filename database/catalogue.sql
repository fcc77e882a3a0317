-- The launcher's message catalogue (table errores_vb). Running it again refreshes the rows.
--
-- boton: 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No.
-- tipo_ventana: 16 error, 32 question, 48 warning, 64 information.
-- boton_default: 0 first button, 256 second, 512 third.
-- A "@" marks where the caller's parameter goes; only 169 and 377 receive one, so no other
-- text may hold a "@" (shown without parameters, it would be refused).

INSERT INTO owner_velto.errores_vb
    (codigo_error, mensaje, boton, tipo_ventana, boton_default, titulo, help, captions)
VALUES
    -- Errors of the database itself.
    (1, 'Ya existe un registro con esa clave.', 0, 16, 0, 'Error de Base de Datos', NULL, NULL),
    (2, 'Falta ingresar un dato obligatorio. El registro no se grabó.', 0, 16, 0,
        'Error de Base de Datos', NULL, NULL),
    (3, 'No se puede eliminar el registro porque tiene registros dependientes.', 0, 16, 0,
        'Error de Base de Datos', NULL, NULL),
    (4, 'Error de compilación en un procedimiento almacenado de la base de datos.'
        || E'\r\n' || 'Contáctese con el Administrador del Sistema.', 0, 16, 0,
        'Error de Base de Datos', NULL, NULL),
    (5, 'La consulta hace referencia a una columna inexistente.'
        || E'\r\n' || 'Contáctese con el Administrador del Sistema.', 0, 16, 0,
        'Error de Base de Datos', NULL, NULL),
    (59, 'El registro está siendo utilizado por otro usuario.'
         || E'\r\n' || 'Intente nuevamente en unos instantes.', 0, 48, 0,
         'Registro Bloqueado', NULL, NULL),
    (403, 'El valor ingresado excede el tamaño permitido para el campo.', 0, 16, 0,
          'Error de Base de Datos', NULL, NULL),

    -- Session opening.
    (37, 'No se pudo abrir la sesión de trabajo. El programa se cerrará.', 0, 16, 0,
         'Inicio de Sesión', NULL, NULL),
    (47, 'No está definido el parámetro OWNER_DB del sistema CAS en la tabla CONFIG.', 0, 16, 0,
         'Error de Configuración', NULL, NULL),
    (48, 'No está definido el parámetro MUNICIPALIDAD del sistema CAS en la tabla CONFIG.', 0, 16, 0,
         'Error de Configuración', NULL, NULL),
    (83, 'No está definido el parámetro VELTO_HOME del sistema CAS en la tabla CONFIG.', 0, 16, 0,
         'Error de Configuración', NULL, NULL),
    (125, 'El usuario no tiene sistemas asignados.'
          || E'\r\n' || 'Consulte con el Administrador del Sistema.', 0, 64, 0,
          'Sistemas del Usuario', NULL, NULL),

    -- The exit question: Yes/No, question icon, Yes by default.
    (58, '¿Desea salir del sistema?', 4, 32, 0, 'Salir de VELTO', NULL, NULL),

    -- Errors raised by the suite's stored code.
    (6, 'El usuario no tiene permiso para realizar esta operación.', 0, 48, 0,
        'Operación no Permitida', NULL, NULL),
    (130, 'La fecha ingresada no pertenece al ejercicio vigente.', 0, 48, 0,
          'Validación', NULL, NULL),
    (131, 'El ejercicio se encuentra cerrado. No se admiten movimientos.', 0, 48, 0,
          'Validación', NULL, NULL),
    (132, 'La partida presupuestaria no tiene crédito disponible suficiente.', 0, 48, 0,
          'Presupuesto', NULL, NULL),
    (133, 'El comprobante se encuentra anulado.', 0, 48, 0,
          'Validación', NULL, NULL),
    (169, 'Operación fuera del horario permitido.' || E'\r\n' || '@', 0, 48, 0,
          'Horario de Trabajo', NULL, NULL),
    (186, 'El proveedor se encuentra inhabilitado para contratar con la Municipalidad.', 0, 48, 0,
          'Contrataciones', NULL, NULL),
    (212, 'La orden de pago ya fue pagada y no puede modificarse.', 0, 48, 0,
          'Tesorería', NULL, NULL),
    (213, 'El importe a pagar supera el saldo de la orden de pago.', 0, 48, 0,
          'Tesorería', NULL, NULL),
    (239, 'El agente no registra una designación vigente.', 0, 48, 0,
          'Personal', NULL, NULL),
    (313, 'El bien ya fue dado de baja del inventario.', 0, 48, 0,
          'Bienes Físicos', NULL, NULL),
    (327, 'La cuenta contable no es imputable.', 0, 48, 0,
          'Contabilidad', NULL, NULL),
    (328, 'El asiento no balancea: el total del Debe difiere del total del Haber.', 0, 48, 0,
          'Contabilidad', NULL, NULL),
    (368, 'El contribuyente registra deuda vencida. No puede emitirse el libre deuda.', 0, 48, 0,
          'Ingresos Públicos', NULL, NULL),
    (369, 'La cuota ya fue cancelada.', 0, 48, 0,
          'Ingresos Públicos', NULL, NULL),
    (370, 'La obra no tiene aprobado su proyecto de inversión.', 0, 48, 0,
          'Inversión Pública', NULL, NULL),
    (377, 'No se admiten modificaciones de comprobantes con más de @ días de antigüedad.', 0, 48, 0,
          'Validación', NULL, NULL)
ON CONFLICT (codigo_error) DO UPDATE SET
    mensaje = EXCLUDED.mensaje,
    boton = EXCLUDED.boton,
    tipo_ventana = EXCLUDED.tipo_ventana,
    boton_default = EXCLUDED.boton_default,
    titulo = EXCLUDED.titulo,
    help = EXCLUDED.help,
    captions = EXCLUDED.captions;

-- Demo data: the installation parameters and four users with different module sets.
-- The login accounts themselves are created by load.sh (create_user.sh); every typed
-- password is the user name. Running it again restores the demo users' rows and leaves the
-- parameters as they are (scripts/demo writes its own VELTO_HOME).

INSERT INTO owner_velto.config (sistema, nombre_parametro, descripcion, contenido, modificable)
VALUES
    ('CAS', 'OWNER_DB', 'Dueño del esquema de las tablas del sistema', 'OWNER_VELTO', 'N'),
    ('CAS', 'MUNICIPALIDAD', 'Nombre de la Municipalidad', 'Municipalidad de San Telmo del Valle', 'S'),
    ('CAS', 'VELTO_HOME', 'Carpeta del servidor con los ejecutables de los sistemas',
            '/srv/velto/servidor/', 'S')
ON CONFLICT (sistema, nombre_parametro) DO NOTHING;

DELETE FROM owner_velto.usuarios WHERE usuario IN ('DEMO', 'COMPLETO', 'SINMODULOS', 'INVITADO');
DELETE FROM owner_velto.usuario_menu WHERE usuario IN ('DEMO', 'COMPLETO', 'SINMODULOS', 'INVITADO');
DELETE FROM owner_velto.usuario_tareas WHERE usuario IN ('DEMO', 'COMPLETO', 'SINMODULOS', 'INVITADO');
DELETE FROM owner_velto.per_usuario WHERE upper(usuario) IN ('DEMO', 'COMPLETO', 'SINMODULOS', 'INVITADO');

-- INVITADO has an account but is not allowed into the applications.
INSERT INTO owner_velto.usuarios (usuario) VALUES ('DEMO'), ('COMPLETO'), ('SINMODULOS');

INSERT INTO owner_velto.per_usuario (usuario, legajo)
VALUES ('DEMO', '1001'), ('COMPLETO', '1002'), ('SINMODULOS', '1003'), ('INVITADO', '1004');

-- DEMO: six modules it may use, and "Crédito Público" assigned but with its only task
-- expired, so the stored function refuses it (greyed tile). Several entries per system.
INSERT INTO owner_velto.usuario_menu (usuario, sistema, menu)
VALUES
    ('DEMO', 'Presupuesto', 'Formulación'),
    ('DEMO', 'Presupuesto', 'Ejecución'),
    ('DEMO', 'Contabilidad', 'Asientos'),
    ('DEMO', 'Contabilidad', 'Balance'),
    ('DEMO', 'Tesorería', 'Órdenes de Pago'),
    ('DEMO', 'Ingresos Públicos', 'Cuenta Corriente'),
    ('DEMO', 'Personal', 'Legajos'),
    ('DEMO', 'CAS', 'Usuarios'),
    ('DEMO', 'Crédito Público', 'Préstamos');

INSERT INTO owner_velto.usuario_tareas (usuario, sistema, tarea, vigente)
VALUES
    ('DEMO', 'Presupuesto', 'Carga de créditos', 'S'),
    ('DEMO', 'Presupuesto', 'Consultas', 'S'),
    ('DEMO', 'Contabilidad', 'Consultas', 'S'),
    ('DEMO', 'Tesorería', 'Pagos', 'S'),
    ('DEMO', 'Ingresos Públicos', 'Consultas', 'S'),
    ('DEMO', 'Personal', 'Consultas', 'S'),
    ('DEMO', 'CAS', 'Administración de usuarios', 'S'),
    ('DEMO', 'Crédito Público', 'Consultas', 'N');

-- COMPLETO: every module of the suite.
INSERT INTO owner_velto.usuario_menu (usuario, sistema, menu)
SELECT 'COMPLETO', s, 'General'
  FROM unnest(ARRAY['Bienes Físicos', 'Presupuesto', 'Ingresos Públicos', 'Crédito Público',
                    'Contabilidad', 'Personal', 'Estadística', 'Inversión Pública',
                    'Contrataciones', 'CAS', 'Tesorería']) AS s;

INSERT INTO owner_velto.usuario_tareas (usuario, sistema, tarea, vigente)
SELECT usuario, sistema, 'Todas', 'S'
  FROM owner_velto.usuario_menu
 WHERE usuario = 'COMPLETO';

-- SINMODULOS: allowed in, but with no system assigned.

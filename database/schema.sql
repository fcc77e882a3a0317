-- Objects of the reference database the launcher works against.
-- Run as the cluster administrator in the target database; safe to run again.
--
-- Everything is created with lower-case names: the program writes OWNER_VELTO.CONFIG,
-- OwnerDeUsuario, ERRORES_VB and so on unquoted, and PostgreSQL folds those to lower case.

-- Every user account is a member of this role; it holds the rights the launcher needs.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'velto_usuarios') THEN
        CREATE ROLE velto_usuarios NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS owner_velto;

-- Installation-wide parameters, one row per system and parameter name. The key is exact, so
-- rows that differ only in letter case can coexist (the program compares in upper case).
CREATE TABLE IF NOT EXISTS owner_velto.config (
    sistema          varchar(10)  NOT NULL,
    nombre_parametro varchar(30)  NOT NULL,
    descripcion      varchar(100),
    contenido        varchar(255),
    modificable      varchar(1),
    CONSTRAINT config_pk PRIMARY KEY (sistema, nombre_parametro)
);

-- The message catalogue. Only the key is enforced: the launcher must cope with a damaged row
-- (a NULL text or a number beyond 16 bits), and tests store such rows on purpose.
CREATE TABLE IF NOT EXISTS owner_velto.errores_vb (
    codigo_error  integer      NOT NULL,
    mensaje       varchar(500),
    boton         integer,
    tipo_ventana  integer,
    boton_default integer,
    titulo        varchar(100),
    help          varchar(255),
    captions      varchar(255),
    CONSTRAINT errores_vb_pk PRIMARY KEY (codigo_error)
);

-- Users allowed into the applications. No key on purpose: a user listed twice is refused,
-- and tests need to be able to store that case.
CREATE TABLE IF NOT EXISTS owner_velto.usuarios (
    usuario varchar(30) NOT NULL
);

-- Menu entries assigned to each user, by system; sistema holds the module name exactly
-- ("Presupuesto", "Crédito Público", ...). A system appears once per entry.
CREATE TABLE IF NOT EXISTS owner_velto.usuario_menu (
    usuario varchar(30) NOT NULL,
    sistema varchar(40) NOT NULL,
    menu    varchar(60)
);

-- Employee number of each user; the login window looks it up by upper-cased name.
CREATE TABLE IF NOT EXISTS owner_velto.per_usuario (
    usuario varchar(30) NOT NULL,
    legajo  varchar(10) NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS per_usuario_usuario_uk ON owner_velto.per_usuario (upper(usuario));

-- Tasks granted to a user within a system; a system is usable when at least one task is
-- in force. Read only by usuariotienetareasvalidas, never by the launcher itself.
CREATE TABLE IF NOT EXISTS owner_velto.usuario_tareas (
    usuario varchar(30) NOT NULL,
    sistema varchar(40) NOT NULL,
    tarea   varchar(60) NOT NULL,
    vigente varchar(1)  NOT NULL DEFAULT 'S',
    CONSTRAINT usuario_tareas_pk PRIMARY KEY (usuario, sistema, tarea)
);

-- Users whose tables live under another owner. Empty in a normal installation: every user
-- works under OWNER_VELTO. A row here makes OwnerDeUsuario answer that owner instead.
CREATE TABLE IF NOT EXISTS owner_velto.usuario_owner (
    usuario varchar(30) NOT NULL,
    owner   varchar(30) NOT NULL,
    CONSTRAINT usuario_owner_pk PRIMARY KEY (usuario)
);

-- The schema owner under which the user's tables are to be named. The owner argument is the
-- one the caller found in CONFIG; the answer does not depend on it.
CREATE OR REPLACE FUNCTION owner_velto.ownerdeusuario(usuario text, owner text)
    RETURNS varchar
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = owner_velto, pg_temp
AS $$
    SELECT coalesce((SELECT o.owner FROM owner_velto.usuario_owner o
                      WHERE o.usuario = ownerdeusuario.usuario),
                    'OWNER_VELTO')::varchar
$$;

-- 'S' when the user holds a task in force within the system, 'N' otherwise. Both names are
-- compared exactly, letter case and accents included.
CREATE OR REPLACE FUNCTION owner_velto.usuariotienetareasvalidas(usuario text, sistema text)
    RETURNS varchar
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = owner_velto, pg_temp
AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM owner_velto.usuario_tareas t
                              WHERE t.usuario = usuariotienetareasvalidas.usuario
                                AND t.sistema = usuariotienetareasvalidas.sistema
                                AND t.vigente = 'S')
                THEN 'S' ELSE 'N' END::varchar
$$;

-- Oracle's one-row table, so that "SELECT sysdate FROM dual" runs as written. sysdate is the
-- server's local date and time, to the second, as Oracle's is.
CREATE OR REPLACE VIEW public.dual AS
    SELECT 'X'::varchar(1) AS dummy, localtimestamp(0) AS sysdate;

-- Oracle's account list: every role that can log in, by upper-cased name. Role names are
-- of type name, whose collation is "C": upper() would then leave accented letters alone.
CREATE OR REPLACE VIEW public.all_users AS
    SELECT upper(r.rolname::text COLLATE "default")::varchar(128) AS username,
           r.oid::bigint AS user_id
      FROM pg_catalog.pg_roles r
     WHERE r.rolcanlogin;

-- Unqualified names: the program reads "config" without an owner, as an Oracle synonym would
-- resolve it. Set on the database rather than per role, because role settings are not
-- inherited through membership and every account, however created, needs it. Nobody but the
-- administrator may create objects in public (PostgreSQL 15 default), so nothing can shadow.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET search_path = "$user", public, owner_velto',
                   current_database());
END
$$;

-- Rights of the user accounts (through velto_usuarios). Stored functions are executable by
-- everyone by default; only the user accounts may call these.
REVOKE ALL ON FUNCTION owner_velto.ownerdeusuario(text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION owner_velto.usuariotienetareasvalidas(text, text) FROM PUBLIC;
GRANT USAGE ON SCHEMA owner_velto TO velto_usuarios;
GRANT SELECT ON owner_velto.config, owner_velto.errores_vb, owner_velto.usuarios,
                owner_velto.usuario_menu, owner_velto.per_usuario TO velto_usuarios;
GRANT INSERT ON owner_velto.config TO velto_usuarios;
GRANT EXECUTE ON FUNCTION owner_velto.ownerdeusuario(text, text),
                          owner_velto.usuariotienetareasvalidas(text, text) TO velto_usuarios;
GRANT SELECT ON public.dual, public.all_users TO velto_usuarios;

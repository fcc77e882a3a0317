-- The verifier account: the login window reads through it before anybody has logged in.
-- It may read exactly all_users, config and per_usuario, and nothing else.
-- Expects the name and password in the environment (load.sh puts them there).
\getenv verificador VELTO_VERIFICADOR
\getenv clave VELTO_CLAVE_VERIFICADOR

SELECT format('CREATE ROLE %I LOGIN', :'verificador')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'verificador') \gexec
SELECT format('ALTER ROLE %I LOGIN NOINHERIT PASSWORD %L', :'verificador', :'clave') \gexec

-- Drop whatever it may have been given before, then grant its three rights.
REVOKE ALL ON ALL TABLES IN SCHEMA owner_velto, public FROM :"verificador";
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA owner_velto FROM :"verificador";
REVOKE ALL ON SCHEMA owner_velto FROM :"verificador";
SELECT format('REVOKE velto_usuarios FROM %I', :'verificador')
  FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member
 WHERE g.rolname = 'velto_usuarios' AND u.rolname = :'verificador' \gexec

GRANT USAGE ON SCHEMA owner_velto TO :"verificador";
GRANT SELECT ON public.all_users, owner_velto.config, owner_velto.per_usuario TO :"verificador";

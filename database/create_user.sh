#!/usr/bin/env bash
# Creates the login account USER, or gives an existing one a new password, as the suite's
# accounts are made: the database password is PREFIX, the typed password and the typed
# password reversed. The account joins velto_usuarios.
#
# Usage: create_user.sh USER TYPED_PASSWORD PREFIX
# Connects with the PG* environment, as the cluster administrator. The name is kept exactly
# as given (upper case for the suite's users). The values travel to psql in its environment,
# never on a command line, and reach SQL only as quoted literals and identifiers.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: create_user.sh USER TYPED_PASSWORD PREFIX" >&2
    exit 2
fi
if [ -z "$1" ]; then
    echo "create_user.sh: the user name is empty" >&2
    exit 2
fi

PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning" \
    VELTO_NUEVO_USUARIO=$1 VELTO_CLAVE_TIPEADA=$2 VELTO_PREFIJO_CLAVE=$3 \
    psql -X -q -v ON_ERROR_STOP=1 --single-transaction <<'SQL'
\getenv nombre VELTO_NUEVO_USUARIO
\getenv tipeada VELTO_CLAVE_TIPEADA
\getenv prefijo VELTO_PREFIJO_CLAVE

-- Never touch the administrator or the group role through this door.
SELECT 'DO $$ BEGIN RAISE EXCEPTION ''the role exists and is not a user account''; END $$'
  FROM pg_roles
 WHERE rolname = :'nombre' AND (rolsuper OR rolname = 'velto_usuarios') \gexec

SELECT format('CREATE ROLE %I LOGIN', :'nombre')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'nombre') \gexec

-- reverse() works on characters, as the program does, so accented letters stay whole.
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'nombre',
              :'prefijo' || :'tipeada' || reverse(:'tipeada')) \gexec

GRANT velto_usuarios TO :"nombre";
SQL

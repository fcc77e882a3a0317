#!/usr/bin/env bash
# Host side of the Windows client-layer tests (psql cannot be started from under wine): makes
# the accounts of ado_accounts.tsv and the schema win_ado with the rows the recordset test reads.
# Values reach the SQL as psql variables, never spliced into it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PGOPTIONS="-c client_min_messages=warning"
psql_run() { psql -X -q -At -v ON_ERROR_STOP=1 -f - ; }

first=""
while IFS=$'\t' read -r name password; do
    case "$name" in '#'*|'') continue ;; esac
    [ -n "$first" ] || first=$name
    WIN_NOMBRE=$name WIN_CLAVE=$password psql_run <<'SQL'
\getenv nombre WIN_NOMBRE
\getenv clave WIN_CLAVE
SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'nombre') AS hay \gset
\if :hay
ALTER ROLE :"nombre" LOGIN PASSWORD :'clave';
\else
CREATE ROLE :"nombre" LOGIN PASSWORD :'clave';
\endif
SQL
done <"$here/ado_accounts.tsv"

WIN_NOMBRE=$first psql_run <<'SQL'
\getenv usuario WIN_NOMBRE
DROP SCHEMA IF EXISTS win_ado CASCADE;
CREATE SCHEMA win_ado;
CREATE TABLE win_ado.filas (id integer PRIMARY KEY, d date, ts timestamp(0), importe numeric(18, 2),
                            grande bigint, enorme numeric, texto varchar(60));
INSERT INTO win_ado.filas VALUES
    (1, '2024-02-29', '2023-12-31 23:59:58', 1234567890123456.78, 9007199254740993, 123456789012345678901234,
     'Año ñandú, acción'),
    (2, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, '1900-01-01', '1999-12-31 00:00:00', -0.01, -9223372036854775808, 0, '');
CREATE TABLE win_ado.escritura (id integer PRIMARY KEY, texto varchar(60));
GRANT USAGE ON SCHEMA win_ado TO :"usuario";
GRANT SELECT ON win_ado.filas TO :"usuario";
GRANT SELECT, INSERT ON win_ado.escritura TO :"usuario";
SQL
echo "accounts and rows for the Windows tests made"

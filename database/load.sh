#!/usr/bin/env bash
# Loads the reference database: objects, message catalogue, demo data, the verifier account
# and the demo users' accounts. Safe to run again on a loaded database.
#
# Connects with the PG* environment (PGHOST, PGPORT, PGUSER = the cluster administrator,
# PGPASSFILE, PGDATABASE, default velto); the database is created when missing. The password
# prefix and the verifier account come from the installation settings at $VELTO_CONFIG
# (default /etc/velto/velto.ini), section [database].
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings=${VELTO_CONFIG:-/etc/velto/velto.ini}
export PGDATABASE=${PGDATABASE:-velto}

# The value of KEY in [SECTION] of the settings file, or FALLBACK. Blanks around the value
# and a trailing "; comment" are dropped, as the program reads them.
setting() {
    local section=$1 key=$2 fallback=$3 value
    value=$(awk -v section="$section" -v key="$key" '
        function trim(s) { sub(/^[ \t\r]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
        /^[ \t]*[;#]/ { next }
        /^[ \t]*\[/ { s = $0; sub(/^[ \t]*\[/, "", s); sub(/\].*$/, "", s); current = trim(s); next }
        current == section {
            eq = index($0, "="); if (eq == 0) next
            if (trim(substr($0, 1, eq - 1)) != key) next
            v = substr($0, eq + 1); sub(/[ \t]+;.*$/, "", v)
            print trim(v); found = 1; exit
        }
        END { if (!found) exit 1 }' "$settings" 2>/dev/null) || value=$fallback
    printf '%s' "$value"
}

[ -r "$settings" ] || { echo "load.sh: cannot read the settings file $settings" >&2; exit 1; }
prefix=$(setting database password_prefix V)
verifier=$(setting database verifier_user usuario_verificador)
verifier_password=$(setting database verifier_password "")
if [ -z "$verifier_password" ]; then
    echo "load.sh: verifier_password is missing from $settings" >&2
    exit 1
fi

export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"
psql_admin() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }

# The database itself, when the cluster is new.
if [ -z "$(VELTO_BASE="$PGDATABASE" psql_admin -d postgres -tA <<'SQL'
\getenv base VELTO_BASE
SELECT 1 FROM pg_database WHERE datname = :'base';
SQL
)" ]; then
    VELTO_BASE="$PGDATABASE" psql_admin -d postgres <<'SQL'
\getenv base VELTO_BASE
SELECT format('CREATE DATABASE %I ENCODING ''UTF8'' LOCALE ''C.UTF-8'' TEMPLATE template0', :'base') \gexec
SQL
fi

for f in schema.sql catalogue.sql demo.sql; do
    psql_admin --single-transaction -f "$here/$f"
done
VELTO_VERIFICADOR=$verifier VELTO_CLAVE_VERIFICADOR=$verifier_password \
    psql_admin --single-transaction -f "$here/verifier.sql"

# Demo accounts: the typed password is the user name.
for user in DEMO COMPLETO SINMODULOS INVITADO; do
    "$here/create_user.sh" "$user" "$user" "$prefix"
done

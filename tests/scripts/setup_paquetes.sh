#!/usr/bin/env bash
# scripts/setup installs the artwork generator's package only when asked for the artwork.
set -euo pipefail
setup=$1
fallo=0
comun=$(bash "$setup" --list)
arte=$(bash "$setup" --art --list)
tiene() { grep -qx -- "$2" <<<"$1"; }
for p in qt6-base-dev odbc-postgresql postgresql-15; do
    tiene "$comun" "$p" || { echo "missing for everyone: $p"; fallo=1; }
    tiene "$arte" "$p" || { echo "missing with --art: $p"; fallo=1; }
done
if tiene "$comun" python3-fonttools; then echo "python3-fonttools installed for everyone"; fallo=1; fi
tiene "$arte" python3-fonttools || { echo "python3-fonttools missing with --art"; fallo=1; }
if bash "$setup" --no-such-option >/dev/null 2>&1; then echo "an unknown option is accepted"; fallo=1; fi
exit $fallo

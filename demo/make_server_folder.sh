#!/usr/bin/env bash
# Builds a demo server folder: one folder per module of the suite, each holding the demo module
# program under the module's file name, and the six log folders under LogsFiles.
#
# Usage: make_server_folder.sh DIR BINARY [LAUNCHER_FOLDER]
#   DIR              the server folder (the CONFIG parameter VELTO_HOME names it)
#   BINARY           the demo module program (velto_modulo_demo)
#   LAUNCHER_FOLDER  optional: the folder of the launcher executable; the modules' working
#                    folders (one per module, same names) are made there, since a module is
#                    started in <launcher folder>/<module folder>/
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 DIR BINARY [LAUNCHER_FOLDER]" >&2
    exit 2
fi
dir=$1
binary=$2
launcher=${3:-}
if [ ! -f "$binary" ] || [ ! -x "$binary" ]; then
    echo "$0: $binary is not an executable file" >&2
    exit 1
fi

modules=(bienes presupuesto ingresos credito contabilidad personal estadistica inversiones contrataciones
         cas tesoreria)
logs=("errores rpt" "errores sql" "forms" "seguimiento" "sql" "sql rpt")

mkdir -p "$dir"
for m in "${modules[@]}"; do
    mkdir -p "$dir/$m"
    target="$dir/$m/$m.exe"
    rm -f "$target"
    # A hard link where the file system allows it; a copy otherwise (another volume).
    ln "$binary" "$target" 2>/dev/null || cp -p "$binary" "$target"
    if [ -n "$launcher" ]; then
        mkdir -p "$launcher/$m"
    fi
done
for l in "${logs[@]}"; do
    mkdir -p "$dir/LogsFiles/$l"
done
echo "$dir: ${#modules[@]} modules, ${#logs[@]} log folders"

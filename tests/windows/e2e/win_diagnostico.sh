#!/usr/bin/env bash
# The installed workstation check velto-diagnostico.exe under wine, on the test's Xvfb display,
# against the private server: a healthy workstation, a wrong verifier password, a missing data
# source "Oracle" and a settings file every account may read, each in plain and --json form,
# each ending within 10 s with its exit status, and every piece of advice in Windows' terms.
source "$(dirname "$0")/win_common.sh"
: "${VELTO_WIN_MODULO:?}" "${VELTO_SOURCE_DIR:?}"
[ -f "$instalado/velto-diagnostico.exe" ] || fail "velto-diagnostico.exe is not installed in the test prefix (win_msi_install)"
wine_server
work=$VELTO_WIN_DIR/diagnostico
rm -rf "$work"
mkdir -p "$work"
trap 'restaurar_home; wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT

servidor=$work/servidor
bash "$VELTO_SOURCE_DIR/demo/make_server_folder.sh" "$servidor" "$VELTO_WIN_MODULO" >/dev/null
fijar_home "$(winpath "$servidor")\\"
# The administrator's settings in their Windows place, readable by their owner alone (wine
# derives the file's access list from its mode).
original=$work/velto.ini
cp "${VELTO_CONFIG:?}" "$original"
cp "$original" "$ajustes"
chmod 600 "$ajustes"
unset VELTO_CONFIG
rm -rf "$drive_c/VeltoLocal"

# Runs the check in both forms; "$1" names the case. Sets $texto, $json and their exit codes.
diagnostico() {
    local caso=$1 forma
    for forma in texto json; do
        local argumentos=() inicio fin
        [ "$forma" = json ] && argumentos=(--json)
        inicio=$(date +%s%N)
        timeout 10 "$wine" 'C:\Program Files\Velto\velto-diagnostico.exe' "${argumentos[@]}" \
            </dev/null >"$work/$caso.$forma" 2>>"$VELTO_WIN_DIR/wine.log" && codigo=0 || codigo=$?
        fin=$(date +%s%N)
        [ "$codigo" != 124 ] || fail "$caso ($forma): did not end within 10 s"
        echo "$caso ($forma): exit $codigo in $(((fin - inicio) / 1000000)) ms"
        eval "codigo_$forma=$codigo"
    done
    texto=$(tr -d '\r' <"$work/$caso.texto")
    json=$(tr -d '\r' <"$work/$caso.json")
    python3 -c 'import json, sys; json.loads(sys.stdin.read())' <<<"$json" || fail "$caso: --json printed no JSON: $json"
}
# The check's status and line, and the same check's fields in the JSON form.
estado_json() { python3 -c 'import json, sys; d = json.loads(sys.stdin.read())
print(next(c["status"] + "\t" + c["reason"] + "\t" + c["action"] for c in d["checks"] if c["check"] == sys.argv[1]))' "$1" <<<"$json"; }
debe() {
    local id=$1 estado=$2 texto_esperado=$3 linea
    linea=$(estado_json "$id")
    [ "${linea%%$'\t'*}" = "$estado" ] || fail "$caso: $id is [$linea], expected $estado"
    grep -qF -- "$texto_esperado" <<<"$linea" || fail "$caso: $id [$linea] does not say [$texto_esperado]"
    grep -qF -- "$texto_esperado" <<<"$texto" || fail "$caso: the plain report does not say [$texto_esperado]: $texto"
}

caso=sano
diagnostico "$caso"
[ "$codigo_texto" = 0 ] && [ "$codigo_json" = 0 ] || fail "healthy: exit $codigo_texto / $codigo_json: $texto"
grep -q '^failed' <<<"$texto" && fail "healthy: a check failed: $texto"
[ "$(python3 -c 'import json, sys; print(json.loads(sys.stdin.read())["ok"])' <<<"$json")" = True ] || fail "healthy: not ok"
debe settings ok 'C:\ProgramData\Velto\velto.ini legible'
debe data_source ok 'controlador'
debe verifier ok 'conectada como'
debe module_PRE ok 'presupuesto.exe'
debe screen ok 'píxeles'
debe local_folder ok 'C:\VeltoLocal no existe'

caso=clave_verificador
sed -i 's/^verifier_password *=.*/verifier_password = no-es-la-clave/' "$ajustes"
diagnostico "$caso"
[ "$codigo_texto" = 1 ] && [ "$codigo_json" = 1 ] || fail "$caso: exit $codigo_texto / $codigo_json"
debe verifier failed 'rechazó el usuario o la clave'
grep -q 'no-es-la-clave' "$work/$caso".* && fail "$caso: the report shows the verifier's password"
cp "$original" "$ajustes"

caso=sin_origen
vacio=$work/odbc-vacio
mkdir -p "$vacio"
: >"$vacio/odbc.ini"
: >"$vacio/odbcinst.ini"
ODBCSYSINI=$vacio ODBCINI=$vacio/odbc.ini diagnostico "$caso"
[ "$codigo_texto" = 1 ] && [ "$codigo_json" = 1 ] || fail "$caso: exit $codigo_texto / $codigo_json"
debe data_source failed 'no está definido'
debe data_source failed 'Administrador de orígenes de datos ODBC de 64 bits'
grep -q 'odbc.ini\|odbcinst' <<<"$texto" && fail "$caso: Linux advice on Windows: $texto"

caso=ajustes_legibles
chmod 644 "$ajustes"
diagnostico "$caso"
[ "$codigo_texto" = 1 ] && [ "$codigo_json" = 1 ] || fail "$caso: exit $codigo_texto / $codigo_json"
debe settings failed 'accesible por todos los usuarios'
debe settings failed 'icacls "C:\ProgramData\Velto\velto.ini" /reset'
grep -q 'chmod\|chgrp' <<<"$texto" && fail "$caso: Linux advice on Windows: $texto"
echo "healthy, wrong verifier password, no data source, settings readable by all: reported in both forms"

#!/usr/bin/env bash
# The installed velto.exe end to end under wine, on the test's Xvfb display, against the private
# server: the demo user logs in, the main window shows that user's tiles (each tile compared with
# the pictures rendered at build time), a click on the greyed tile starts nothing, a click on
# Presupuesto makes its local copy in C:\VeltoLocal, says so, and starts the copy with the
# session's command line in its working folder; a second click starts the copy without a word.
# The regional items are the fixed ones while the launcher runs and the user's own again after
# the confirmed exit.
source "$(dirname "$0")/win_common.sh"
: "${VELTO_WIN_MODULO:?}" "${VELTO_WIN_REGIONAL:?}" "${VELTO_WIN_PRERENDERED:?}" "${VELTO_SOURCE_DIR:?}"
[ -f "$instalado/velto.exe" ] || fail "velto.exe is not installed in the test prefix (win_msi_install)"
wine_server
work=$VELTO_WIN_DIR/e2e
rm -rf "$work"
mkdir -p "$work"
shots=$work/capturas
mkdir -p "$shots"

# The server folder: every module is the recording module program. Their working folders beside
# the installed launcher are the package's.
servidor=$work/servidor
bash "$VELTO_SOURCE_DIR/demo/make_server_folder.sh" "$servidor" "$VELTO_WIN_MODULO" >/dev/null
home_win="$(winpath "$servidor")\\"

programa=""
terminar() {
    [ -n "$programa" ] && kill "$programa" 2>/dev/null || true
    restaurar_home
    wineserver -k </dev/null >/dev/null 2>&1 || true
}
trap terminar EXIT
fijar_home "$home_win"

# The administrator's settings in their Windows place, the test's values in them.
cp "${VELTO_CONFIG:?}" "$ajustes"
unset VELTO_CONFIG
# Local copies on, none made yet.
rm -rf "$drive_c/VeltoLocal"
mkdir "$drive_c/VeltoLocal"

# The user's own regional items: not the launcher's, a blank thousands separator among them. No
# kept copy of earlier values: the launcher the package test killed left one, which a start takes
# for the user's own (as it should after an abnormal end).
copia_regional="$drive_c/users/$(id -un)/AppData/Roaming/Velto/regional-usuario.ini"
rm -f "$copia_regional"
regional() { wine_run "$VELTO_WIN_REGIONAL" "$(winpath "$1")" "${@:2}" || fail "regional_win $*: $?"; }
regional "$work/antes.txt" "31=yyyy-MM-dd" "20=€" "14=," "15= " "23= " "22=,"

esperar_archivo() {
    for ((i = 0; i < 100; i++)); do
        [ -f "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
captura() { import -window root "$shots/$1.png" 2>/dev/null || true; }
falla() {
    captura fallo
    fail "$* (screenshots in $shots)"
}

(cd "$instalado" && exec "$wine" "C:\\Program Files\\Velto\\velto.exe" </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1) &
programa=$!

login=$(wait_window '^ Inicio de sesión a VELTO$' 90) || falla "no login window"
sleep 1
captura login
xdotool windowfocus --sync "$login" 2>/dev/null || xdotool windowfocus "$login"
xdotool type --delay 30 demo
xdotool key Return
sleep 0.5
xdotool type --delay 30 demo
xdotool key Return

# The main window: the one large window on screen once the login window has gone.
principal=""
for ((i = 0; i < 150; i++)); do
    if ! xdotool search --onlyvisible --name '^ Inicio de sesión a VELTO$' >/dev/null 2>&1; then
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if [ "$WIDTH" -ge 900 ] && [ "$HEIGHT" -ge 500 ]; then principal=$id; break; fi
        done
    fi
    [ -n "$principal" ] && break
    sleep 0.2
done
[ -n "$principal" ] || falla "no main window after the login"
sleep 2
read -r px py <<<"$(origen "$principal")"
captura principal

# The user's items are the launcher's while it runs, for every program of the user.
regional "$work/durante.txt"
printf '31\tdd/MM/yyyy\n20\t$\n29\t/\n14\t.\n15\t,\n23\t,\n22\t.\n' >"$work/fijos.txt"
diff -u "$work/fijos.txt" "$work/durante.txt" >&2 || falla "the regional items are not the launcher's while it runs"
# ...and the user's own are kept on the disk meanwhile, for an abnormal end.
[ -f "$copia_regional" ] || falla "no kept copy of the user's regional items while the launcher runs"

# Tiles: row r (from 1) lies at 538..938 across and 42 + 48 (r - 1), 40 high, in the client
# area. With the pointer over it, a permitted tile shows its highlighted picture, a tile that is
# assigned but not permitted its greyed one, and a module the user has not been given stays as
# the background draws it. Each is compared with the pictures rendered at build time.
codigos=(BIE PRE ING CRE CTA PER EST INV CTR CAS TES)
declare -A esperado=([PRE]=color [ING]=color [CTA]=color [PER]=color [CAS]=color [TES]=color [CRE]=gris)
distancia() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/^[0-9.e+-]* (\([0-9.e+-]*\)).*/\1/p'
}
menor() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
centro() {
    local fila=$1
    echo "$((px + 538 + 200)) $((py + 42 + 48 * (fila - 1) + 20))"
}
recorte() { convert "$1" -crop "400x40+$((px + 538))+$((py + 42 + 48 * ($2 - 1)))" +repage "$3"; }
fila=0
for codigo in "${codigos[@]}"; do
    fila=$((fila + 1))
    recorte "$shots/principal.png" "$fila" "$work/quieto_$codigo.png"
    read -r x y <<<"$(centro "$fila")"
    xdotool mousemove "$x" "$y"
    sleep 0.4
    captura "sobre_$codigo"
    recorte "$shots/sobre_$codigo.png" "$fila" "$work/sobre_$codigo.png"
    color=$(distancia "$work/sobre_$codigo.png" "$VELTO_WIN_PRERENDERED/modulos/${codigo}@1x.png")
    gris=$(distancia "$work/sobre_$codigo.png" "$VELTO_WIN_PRERENDERED/modulos/${codigo}_gris@1x.png")
    igual=$(distancia "$work/sobre_$codigo.png" "$work/quieto_$codigo.png")
    echo "tile $codigo: highlighted $color, greyed $gris, unchanged by the pointer $igual"
    case "${esperado[$codigo]:-fondo}" in
    color) menor "$color" 0.02 || falla "tile $codigo: no highlighted picture under the pointer ($color)" ;;
    gris) menor "$gris" 0.02 || falla "tile $codigo: not greyed ($gris)" ;;
    fondo)
        menor 0.05 "$color" && menor 0.05 "$gris" && menor "$igual" 0.005 \
            || falla "tile $codigo is not given to the user but shows a picture ($color, $gris, $igual)"
        ;;
    esac
done
xdotool mousemove "$((px + 100))" "$((py + 100))"

# The greyed tile takes the click and starts nothing.
read -r x y <<<"$(centro 4)"
xdotool mousemove "$x" "$y" click 1
sleep 2
[ ! -e "$servidor/credito/credito.exe.salida" ] && [ ! -e "$drive_c/VeltoLocal/Credito.exe" ] \
    || falla "the greyed tile started its module"

# Presupuesto: no local copy yet, so it is made and the user is told.
read -r x y <<<"$(centro 2)"
xdotool mousemove "$x" "$y" click 1
copia="$drive_c/VeltoLocal/Presupuesto.exe"
aviso=""
for ((i = 0; i < 150; i++)); do
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$id" = "$principal" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -lt 900 ]; then aviso=$id; break; fi
    done
    [ -n "$aviso" ] && break
    sleep 0.2
done
[ -n "$aviso" ] || falla "no refresh notice after the first click on Presupuesto"
sleep 1
captura aviso
[ -f "$copia" ] || falla "no local copy before the notice"
[ ! -e "$copia.salida" ] || falla "the module started before the notice was closed"
xdotool windowfocus --sync "$aviso" 2>/dev/null || xdotool windowfocus "$aviso"
xdotool key Return

esperar_archivo "$copia.salida" || falla "the local copy was not started"
campo() { sed -n "s/^$1\t//p" "$2" | tr -d '\r'; }
[ "$(campo exe "$copia.salida")" = 'C:\VeltoLocal\Presupuesto.exe' ] \
    || falla "started $(campo exe "$copia.salida"), not the local copy"
[ "$(campo cwd "$copia.salida")" = 'C:\Program Files\Velto\presupuesto' ] \
    || falla "working folder $(campo cwd "$copia.salida")"
# The command line: the program, then exactly the session's four fields.
linea=$(campo cmd "$copia.salida")
case "$linea" in
'"'*) resto=${linea#\"*\"} ;;
*) resto=${linea#* } ;;
esac
resto=${resto# }
esperada="DEMO DEMO $home_win V.7.0.1"
[ "$resto" = "$esperada" ] || falla "command line [$resto], expected [$esperada]"
[ "$(stat -c %s "$copia")" = "$(stat -c %s "$servidor/presupuesto/presupuesto.exe")" ] || falla "copy length"
[ "$(stat -c %Y "$copia")" = "$(stat -c %Y "$servidor/presupuesto/presupuesto.exe")" ] \
    || falla "the copy does not keep the server file's date-time"

# Up to date now: the next click starts the copy without a word.
rm -f "$copia.salida"
sleep 1
xdotool mousemove "$x" "$y" click 1
esperar_archivo "$copia.salida" || falla "the second click did not start the local copy"
sleep 1
for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$id" = "$principal" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -ge 900 ] || falla "a window came up at the second click: $(xdotool getwindowname "$id")"
done
[ ! -e "$servidor/presupuesto/presupuesto.exe.salida" ] || falla "the server executable was started"

# The confirmed exit: the close box asks the exit question, Return answers its default "Sí".
pedir_cierre "$principal" || falla "could not ask the main window to close"
pregunta=$(wait_window '^Salir de VELTO$' 30) || falla "no exit question"
captura salida
xdotool windowfocus --sync "$pregunta" 2>/dev/null || xdotool windowfocus "$pregunta"
xdotool key Return
for ((i = 0; i < 150; i++)); do
    kill -0 "$programa" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$programa" 2>/dev/null; then falla "the launcher did not end after the confirmed exit"; fi
wait "$programa" && codigo=0 || codigo=$?
programa=""
[ "$codigo" = 0 ] || falla "the launcher ended with $codigo"

regional "$work/despues.txt"
diff -u "$work/antes.txt" "$work/despues.txt" >&2 || falla "the regional items were not restored"
[ ! -e "$copia_regional" ] || falla "the kept copy of the user's regional items outlived the confirmed exit"
echo "logged in, tiles shown, module started through its local copy, regional items restored"

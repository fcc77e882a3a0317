#!/usr/bin/env bash
# The start-up copy of the installed velto.exe (velto.exe <source> <destination>) from a
# read-only, hidden source, started three times under wine on the test's Xvfb display. A copy
# takes the source's attributes along, and Windows refuses to delete or overwrite a read-only
# file: every start must replace the copy the start before made, show no "Error Interno" and go
# on to its main window.
# Wine exception: wine running as root overwrites a read-only file in place, so the test also
# keeps a second name (a hard link) for each copy: a copy that was deleted and made anew, as the
# start-up does, leaves that name with the old content; one overwritten in place does not.
source "$(dirname "$0")/win_common.sh"
[ -f "$instalado/velto.exe" ] || fail "velto.exe is not installed in the test prefix (win_msi_install)"
wine_server
work=$VELTO_WIN_DIR/copia-inicio
rm -rf "$work"
mkdir -p "$work"
programa=""
trap '[ -n "$programa" ] && kill "$programa" 2>/dev/null; wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
# The settings template alone: no database is needed to reach the main window.
unset VELTO_CONFIG
export VELTO_TEST_MESSAGEBOX_LOG
VELTO_TEST_MESSAGEBOX_LOG=$(winpath "$work/cajas.log")

origen=$work/puesto.ini
destino=$work/copia/puesto.ini
mkdir -p "$work/copia"
for vez in 1 2 3; do
    [ -f "$origen" ] && chmod u+w "$origen"
    printf '[puesto]\r\nversion = %s\r\n' "$vez" >"$origen"
    # Read-only as wine keeps it on a Unix drive (no write bits), hidden in its own attribute.
    chmod a-w "$origen"
    wine_run attrib +h "$(winpath "$origen")" || fail "attrib +h"
    atributos=$("$wine" attrib "$(winpath "$origen")" </dev/null 2>/dev/null | cut -c1-12)
    [[ $atributos == *R* && $atributos == *H* ]] || fail "the source is not read-only and hidden: [$atributos]"
    if [ "$vez" -gt 1 ]; then
        rm -f "$work/anterior"
        ln "$destino" "$work/anterior" # the copy the start before made, under a second name
    fi

    (cd "$instalado" && exec "$wine" "C:\\Program Files\\Velto\\velto.exe" "$(winpath "$origen")" "$(winpath "$destino")" \
        </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1) &
    programa=$!
    if ! wait_window '^SOFTWARE VELTO$' 60 >/dev/null; then
        import -window root "$work/inicio-$vez.png" 2>/dev/null || true
        fail "start $vez showed no main window: $(cat "$work/cajas.log" 2>/dev/null)"
    fi
    kill "$programa" 2>/dev/null || true
    wait "$programa" 2>/dev/null || true
    programa=""

    ! grep -q 'Error Interno' "$work/cajas.log" 2>/dev/null || fail "start $vez: $(cat "$work/cajas.log")"
    [ "$(tr -d '\r' <"$destino")" = "$(printf '[puesto]\nversion = %s' "$vez")" ] \
        || fail "start $vez: the copy holds [$(cat "$destino")]"
    if [ "$vez" -gt 1 ]; then
        [ "$(tr -d '\r' <"$work/anterior")" = "$(printf '[puesto]\nversion = %s' $((vez - 1)))" ] \
            || fail "start $vez overwrote the earlier copy in place instead of deleting it first"
    fi
    echo "start $vez: copied"
done
echo "a read-only, hidden source copied at three starts in a row"

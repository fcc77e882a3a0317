# Shared by the Windows package and end-to-end tests (sourced): the tests' own wine prefix and
# small helpers. Needs VELTO_WIN_DIR from CTest.
set -euo pipefail
: "${VELTO_WIN_DIR:?run through CTest}"
export WINEPREFIX=$VELTO_WIN_DIR/prefix
export WINEDEBUG=-all
# No browser, no .NET or Gecko installers, and no menu entries written into the host's HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
drive_c=$WINEPREFIX/drive_c
instalado="$drive_c/Program Files/Velto"
ajustes="$drive_c/ProgramData/Velto/velto.ini"
acceso="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velto.lnk"
# Wine exception: wine's installer puts the shortcut of a per-machine package (ALLUSERS=1) into
# the installing user's Start menu instead of the common one that Windows uses.
acceso_wine="$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velto.lnk"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A Unix path as wine's Z: drive sees it.
winpath() {
    local p
    p=$(readlink -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}

# A wine program run to its end; its exit code is the function's. Output goes to the test's log.
wine_run() {
    "$wine" "$@" </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1
}

# One wineserver for the whole test, so the programs start fast; it goes with the test.
wine_server() {
    mkdir -p "$WINEPREFIX"
    wineserver -p30 </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1 || fail "wineserver did not start"
    trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
}

# The server folder in CONFIG (VELTO_HOME) for the test's length; restaurar_home puts back what
# was there.
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 "$@"; }
home_anterior=""
fijar_home() {
    home_fijado=1
    home_anterior=$(sql -v s=CAS -v n=VELTO_HOME <<<"SELECT contenido FROM owner_velto.config
        WHERE sistema = :'s' AND nombre_parametro = :'n';")
    sql -v c="$1" <<<"INSERT INTO owner_velto.config (sistema, nombre_parametro, contenido, modificable)
        VALUES ('CAS', 'VELTO_HOME', :'c', 'N')
        ON CONFLICT (sistema, nombre_parametro) DO UPDATE SET contenido = EXCLUDED.contenido;"
}
restaurar_home() {
    # Only what fijar_home changed: a test that failed before it leaves the setting alone.
    [ -n "${home_fijado:-}" ] || return 0
    sql -v c="$home_anterior" <<<"UPDATE owner_velto.config SET contenido = :'c'
        WHERE sistema = 'CAS' AND nombre_parametro = 'VELTO_HOME';" || true
}

# Waits until an X window whose title matches the pattern is on screen; prints its id.
wait_window() {
    local pattern=$1 seconds=${2:-60} id
    for ((i = 0; i < seconds * 5; i++)); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Asks a window to close as its close box does: WM_DELETE_WINDOW from the X server's side, which
# wine hands to the program as WM_CLOSE.
pedir_cierre() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = int(sys.argv[1])
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
ok = x.XSendEvent(d, e.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
sys.exit(0 if ok else 1)
PY
}

# The top-left corner of a window's own area on screen, "x y" (xwininfo's absolute position;
# unlike xdotool's it does not count a window manager's frame).
origen() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

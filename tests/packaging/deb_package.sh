#!/usr/bin/env bash
# The Debian package as an administrator meets it: built by the project, free of lintian
# errors, its run-time dependencies computed from the binaries, its settings a configuration
# file; installed on this machine with apt-get, the installed programs started on the test
# server, an administrator's change to the settings kept by a reinstall and by the removal;
# purged at the end.
#   deb_package.sh BUILD_DIR SOURCE_DIR MODULE_PROGRAM
# Exits 77 (skipped) without root, or when /etc/velto/velto.ini exists without the package
# (somebody's own settings, which the test must not touch).
set -euo pipefail
build=$1
src=$2
module=$3

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
# One package test at a time on this machine, whichever build folder it comes from.
exec 9>/var/lock/velto-deb-package-test
flock -w 900 9

installed() { dpkg-query -W -f='${Status}' velto 2>/dev/null | grep -q 'install ok installed'; }
if ! installed && dpkg-query -W velto >/dev/null 2>&1; then
    : # removed but not purged: its settings are a leftover of an earlier run
elif ! installed && [ -e /etc/velto/velto.ini ]; then
    echo "SKIP: /etc/velto/velto.ini exists and does not come from the package"
    exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }

work=$(mktemp -d "$build/tests/packaging/deb.XXXXXX")
home_before=$(psql -X -At -c "SELECT contenido FROM owner_velto.config WHERE sistema='CAS' AND nombre_parametro='VELTO_HOME'")
set_home() {
    psql -X -q -v ON_ERROR_STOP=1 -v home="$1" >/dev/null <<<"UPDATE owner_velto.config SET contenido = :'home' WHERE sistema='CAS' AND nombre_parametro='VELTO_HOME';"
}
cleanup() {
    set_home "$home_before" || true
    apt-get -y -q -o DPkg::Lock::Timeout=600 purge velto >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# Built by the project's own rules, in this build folder.
rm -f "$build"/packages/velto_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$build"/packages/velto_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep '^E:' "$work/lintian.log" && fail "lintian errors"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libodbc2 libc6; do
    [[ $depends == *"$lib ("* ]] || fail "Depends lacks $lib with a version from the binary: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/velto/velto.ini ||
    fail "/etc/velto/velto.ini is not a configuration file"

# Installed as administrators install it.
(cd "$(dirname "$deb")" && apt_get install "./$(basename "$deb")") || { fail "apt-get install"; exit 1; }
[ "$(readlink -f /usr/bin/velto)" = /usr/libexec/velto/velto ] || fail "/usr/bin/velto does not lead to the program"
[ "$(stat -c '%U:%G %a' /etc/velto/velto.ini)" = "root:velto 640" ] ||
    fail "/etc/velto/velto.ini is $(stat -c '%U:%G %a' /etc/velto/velto.ini), expected root:velto 640"

# The installed programs on the test server: its settings through VELTO_CONFIG, its own server
# folder of modules as VELTO_HOME.
bash "$src/demo/make_server_folder.sh" "$work/servidor/" "$module" >/dev/null
set_home "$work/servidor/"
if ! (unset DISPLAY WAYLAND_DISPLAY; /usr/bin/velto-diagnostico >"$work/diag.txt"); then
    cat "$work/diag.txt"
    fail "the installed velto-diagnostico finds a failure on the test server"
fi
if ! printf 'demo\ndemo\n' | (unset DISPLAY WAYLAND_DISPLAY; /usr/bin/velto-diagnostico --usuario >"$work/diag-user.txt"); then
    cat "$work/diag-user.txt"
    fail "the installed velto-diagnostico refuses the demo user"
fi
mkdir -p "$work/config"
XDG_CONFIG_HOME=$work/config bash "$src/tests/fixtures/xvfb_run.sh" --screen 1280x1024x24 -- bash -c '
    /usr/bin/velto &
    pid=$!
    for _ in $(seq 200); do
        if xdotool search --onlyvisible --name "^ Inicio de sesión a VELTO\$" >/dev/null 2>&1; then
            kill "$pid"; wait "$pid" 2>/dev/null; exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    exit 1' || fail "the installed velto did not show its login window"

# The administrator's settings survive a reinstall and the removal.
echo '; puesto configurado por el administrador' >>/etc/velto/velto.ini
(cd "$(dirname "$deb")" && apt_get install --reinstall "./$(basename "$deb")") || fail "apt-get install --reinstall"
grep -q 'configurado por el administrador' /etc/velto/velto.ini || fail "the reinstall replaced the settings"
[ "$(stat -c '%U:%G %a' /etc/velto/velto.ini)" = "root:velto 640" ] || fail "the reinstall changed the settings' mode"
apt_get remove velto || fail "apt-get remove"
[ ! -e /usr/bin/velto ] || fail "/usr/bin/velto is still there after the removal"
grep -q 'configurado por el administrador' /etc/velto/velto.ini 2>/dev/null || fail "the removal took the settings"
apt_get purge velto || fail "apt-get purge"
[ ! -e /etc/velto/velto.ini ] || fail "the purge left the settings"

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "Debian package: ok"

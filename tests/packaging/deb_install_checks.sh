#!/usr/bin/env bash
# The package as an administrator meets it once built: installed with apt-get, the installed
# programs started on the test server, an administrator's change to the settings kept by a
# reinstall and by the removal, dropped by the purge. Changes the machine it runs on: run it in a
# throwaway root (throwaway_root.sh), never on a workstation.
#   deb_install_checks.sh DEB WORK_DIR SOURCE_DIR
set -euo pipefail
deb=$1
work=$2
src=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }

(cd "$(dirname "$deb")" && apt_get install "./$(basename "$deb")") || { fail "apt-get install"; exit 1; }
[ "$(readlink -f /usr/bin/velto)" = /usr/libexec/velto/velto ] || fail "/usr/bin/velto does not lead to the program"
[ "$(stat -c '%U:%G %a' /etc/velto/velto.ini)" = "root:velto 640" ] ||
    fail "/etc/velto/velto.ini is $(stat -c '%U:%G %a' /etc/velto/velto.ini), expected root:velto 640"
for page in velto velto-diagnostico; do
    man -w "$page" >/dev/null 2>&1 || fail "man $page finds no page"
done
[ "$(/usr/bin/velto --version)" = "velto 7.0.1" ] || fail "the installed velto --version"

# The installed programs on the test server (its settings through VELTO_CONFIG, VELTO_HOME its
# own server folder of modules, set by the caller).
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
            kill "$pid"
            # Ended by its id, and for sure: a program that ignored the request is killed.
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null; exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    exit 1' || fail "the installed velto did not show its login window"

# The administrator's settings survive a reinstall and the removal; the purge drops them.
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
    echo "$failures failure(s) in the installed package"
    exit 1
fi

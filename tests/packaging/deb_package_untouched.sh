#!/usr/bin/env bash
# The package test run where velto is already installed and its settings edited, as on an
# administrator's workstation: both are left exactly as they were, byte for byte. The workstation
# is itself a throwaway root (throwaway_root.sh): the package installed there, the settings
# edited, deb_package.sh run there as scripts/test runs it, and what the installation is made of
# compared before and after (every file of the package, the settings' content, owner and mode,
# the package's status and version, the settings' status override).
#   deb_package_untouched.sh BUILD_DIR SOURCE_DIR MODULE_PROGRAM
# Exits 77 (skipped) with the reason when no throwaway root can be made here.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --workstation ]; then
    deb=$2 work=$3 build=$4 src=$5 module=$6
    export DEBIAN_FRONTEND=noninteractive
    apt-get -y -q -o DPkg::Lock::Timeout=600 install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
    printf '\n[database]\nverifier_password = "secreto del puesto"\n' >>/etc/velto/velto.ini
    # Whatever is missing shows as the command's complaint, so that the comparison names it.
    snapshot() {
        set +e
        stat -c '%U:%G %a %s' /etc/velto/velto.ini
        sha256sum /etc/velto/velto.ini
        dpkg-query -W -f='${Status} ${Version}\n' velto
        dpkg-statoverride --list /etc/velto/velto.ini
        dpkg-query -L velto | sort | while read -r f; do
            if [ -f "$f" ] && [ ! -L "$f" ]; then sha256sum "$f"; else stat -c '%n %F %a' "$f"; fi
        done
    }
    (snapshot) >"$work/before.txt" 2>&1 || true
    status=0
    VELTO_TEST_DEB=$deb bash "$here/deb_package.sh" "$build" "$src" "$module" >"$work/deb_package.log" 2>&1 || status=$?
    (snapshot) >"$work/after.txt" 2>&1 || true
    failed=0
    if [ $status -ne 0 ]; then
        cat "$work/deb_package.log"
        echo "FAIL: deb_package.sh ended with $status on a workstation with velto installed"
        failed=1
    fi
    if ! diff -u "$work/before.txt" "$work/after.txt"; then
        echo "FAIL: the package test changed the installed package or its settings"
        failed=1
    fi
    exit $failed
fi

build=$1
src=$2
module=$3
work=$(mktemp -d "$build/tests/packaging/untouched.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/root"
bash "$here/throwaway_root.sh" "$work/root" "$work" -- true || exit $?

rm -f "$build"/packages/velto_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$build"/packages/velto_*.deb)

status=0
bash "$here/throwaway_root.sh" "$work/root" "$build" "$src" /tmp -- \
    bash "$here/deb_package_untouched.sh" --workstation "$deb" "$work" "$build" "$src" "$module" || status=$?
[ $status -eq 0 ] && echo "installed package left untouched: ok"
exit $status

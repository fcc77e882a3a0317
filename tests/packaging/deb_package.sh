#!/usr/bin/env bash
# The Debian package as a Debian maintainer reviews it and an administrator meets it: built by the
# project, lintian-clean at its most pedantic (every remaining tag overridden with its reason),
# its run-time dependencies computed from the binaries, its settings a configuration file, its
# manual pages and documentation where Debian wants them; then installed, used, reinstalled,
# removed and purged (deb_install_checks.sh) in a throwaway root, so that this machine's own
# installation, a velto package included, is never touched.
#   deb_package.sh BUILD_DIR SOURCE_DIR MODULE_PROGRAM
# VELTO_TEST_DEB=<file> checks that package instead of building one. Exits 77 (skipped) with the
# reason when no throwaway root can be made here (without root, say).
set -euo pipefail
build=$1
src=$2
module=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "$build/tests/packaging/deb.XXXXXX")
home_before=$(psql -X -At -c "SELECT contenido FROM owner_velto.config WHERE sistema='CAS' AND nombre_parametro='VELTO_HOME'")
set_home() {
    psql -X -q -v ON_ERROR_STOP=1 -v home="$1" >/dev/null <<<"UPDATE owner_velto.config SET contenido = :'home' WHERE sistema='CAS' AND nombre_parametro='VELTO_HOME';"
}
cleanup() {
    set_home "$home_before" || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/root"
bash "$here/throwaway_root.sh" "$work/root" "$work" -- true || exit $?

if [ -n "${VELTO_TEST_DEB:-}" ]; then
    deb=$VELTO_TEST_DEB
else
    # Built by the project's own rules, in this build folder.
    rm -f "$build"/packages/velto_*.deb
    (cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
    deb=$(ls "$build"/packages/velto_*.deb)
fi
echo "package: $deb ($(stat -c %s "$deb") bytes)"

lintian -i -I --pedantic "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian failed"; }
# A sanitizer build leaves Debian's hardening flags out on purpose: those tags are expected there.
sin_endurecer='^$'
if grep -q '^VELTO_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
    sin_endurecer=': hardening-no-(bindnow|fortify-functions|relro|pie) '
fi
if grep -E '^[EWIPX]: ' "$work/lintian.log" | grep -Ev "$sin_endurecer"; then
    fail "lintian -i -I --pedantic has tags that are neither mended nor overridden"
fi
[ "$(dpkg-deb -f "$deb" Version)" = 7.0.1-1 ] || fail "version $(dpkg-deb -f "$deb" Version), expected 7.0.1-1"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libodbc2 libc6; do
    [[ $depends == *"$lib ("* ]] || fail "Depends lacks $lib with a version from the binary: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/velto/velto.ini ||
    fail "/etc/velto/velto.ini is not a configuration file"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/share/man/man1/velto.1.gz ./usr/share/man/man1/velto-diagnostico.1.gz \
    ./usr/share/doc/velto/README.md.gz ./usr/share/doc/velto/changelog.Debian.gz ./usr/share/doc/velto/copyright \
    ./usr/share/lintian/overrides/velto; do
    grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/velto/copyright | head -n 1 |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"

# Installed and used in a throwaway root: the build and work folders, and /tmp (the test server's
# socket, the X server's), are this machine's.
bash "$src/demo/make_server_folder.sh" "$work/servidor/" "$module" >/dev/null
set_home "$work/servidor/"
status=0
bash "$here/throwaway_root.sh" "$work/root" "$build" "$src" "$(dirname "$deb")" /tmp -- \
    bash "$here/deb_install_checks.sh" "$deb" "$work" "$src" || status=$?
case $status in
    0) ;;
    77) exit 77 ;;
    *) fail "the installed package (deb_install_checks.sh)" ;;
esac

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "Debian package: ok"

#!/usr/bin/env bash
# cmake --install into a DESTDIR: every file where a Linux desktop expects it, with its mode;
# the desktop entry and the AppStream metadata valid; the icons at their sizes; the settings
# template holding every key of the README's table with the secret left empty.
#   install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
dest=$(mktemp -d "$build/tests/packaging/destdir.XXXXXX")
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# path, kind (f file, d folder, l link to an executable), mode
check() {
    local path=$dest$1 kind=$2 mode=$3
    case $kind in
        f) [ -f "$path" ] && [ ! -L "$path" ] || { fail "$1 is not a file"; return; } ;;
        d) [ -d "$path" ] && [ ! -L "$path" ] || { fail "$1 is not a folder"; return; } ;;
        l) [ -L "$path" ] && [ -x "$path" ] || { fail "$1 is not a link to an executable"; return; } ;;
    esac
    if [ "$mode" != - ]; then
        local actual
        actual=$(stat -c %a "$path")
        [ "$actual" = "$mode" ] || fail "$1 has mode $actual, expected $mode"
    fi
}

while read -r path kind mode; do
    check "$path" "$kind" "$mode"
done <<'LIST'
/usr/bin/velto l -
/usr/bin/velto-diagnostico l -
/usr/libexec/velto/velto f 755
/usr/libexec/velto/velto-diagnostico f 755
/usr/share/applications/ar.com.velto.velto.desktop f 644
/usr/share/metainfo/ar.com.velto.velto.metainfo.xml f 644
/usr/share/icons/hicolor/scalable/apps/velto.svg f 644
/usr/share/doc/velto/copyright f 644
/usr/share/doc/velto/changelog.gz f 644
/usr/share/doc/velto/README.md.gz f 644
/usr/share/doc/velto/changelog.Debian.gz f 644
/usr/share/man/man1/velto.1.gz f 644
/usr/share/man/man1/velto-diagnostico.1.gz f 644
/usr/share/lintian/overrides/velto f 644
/etc/velto/velto.ini f 640
LIST

[ "$(readlink "$dest/usr/bin/velto")" = ../libexec/velto/velto ] || fail "bin/velto does not point at libexec/velto/velto"

# A module starts in <launcher folder>/<its working folder>/: each folder of the module table.
folders=$(grep -o 'u"\\\\[a-z]*\\\\"' "$src/src/launch/TablaModulos.cpp" | sed 's/^u"\\\\\(.*\)\\\\"$/\1/')
[ "$(echo "$folders" | wc -w)" -eq 11 ] || fail "the module table's working folders were not all found"
for f in $folders; do
    check "/usr/libexec/velto/$f" d 755
done

for size in 16 22 24 32 48 64 128 256; do
    png=$dest/usr/share/icons/hicolor/${size}x${size}/apps/velto.png
    check "/usr/share/icons/hicolor/${size}x${size}/apps/velto.png" f 644
    [ -f "$png" ] && [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done

# Debian 12's validator predates the entry format's 1.5 and takes SingleMainWindow for an unknown
# key: that one message aside, the entry must be valid.
entry=$dest/usr/share/applications/ar.com.velto.velto.desktop
if ! desktop-file-validate "$entry" >"$dest/validate.log" 2>&1; then
    grep -v 'contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' \
        "$dest/validate.log" && fail "desktop entry not valid"
fi
grep -qx 'SingleMainWindow=true' "$entry" || fail "the entry does not say it has a single main window"
appstreamcli validate --no-net --pedantic "$dest/usr/share/metainfo/ar.com.velto.velto.metainfo.xml" >/dev/null ||
    fail "AppStream metadata not valid"
grep -q '<summary xml:lang="es">' "$dest/usr/share/metainfo/ar.com.velto.velto.metainfo.xml" &&
    grep -q '<p xml:lang="es">' "$dest/usr/share/metainfo/ar.com.velto.velto.metainfo.xml" ||
    fail "the AppStream metadata does not speak Spanish"

# The manual pages render without a warning, and name every option their program's usage names.
for program in velto velto-diagnostico; do
    page=$dest/usr/share/man/man1/$program.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man $program does not render"
    [ -z "$warnings" ] || fail "man $program: $warnings"
    text=$(man -l "$page" 2>/dev/null | col -b)
    for option in $("$build/src/startup/$program" --help | grep -oE -- '(^|[][ ,|])--?[a-zA-Z][a-z]*' | sed -E 's/^[][ ,|]//' | sort -u); do
        grep -q -- "$option" <<<"$text" || fail "man $program does not describe $option"
    done
    for word in VELTO_CONFIG /etc/velto/velto.ini; do
        grep -q -- "$word" <<<"$text" || fail "man $program does not name $word"
    done
done
grep -qx 'Exec=velto' "$dest/usr/share/applications/ar.com.velto.velto.desktop" || fail "the entry does not start velto"
grep -qx 'Icon=velto' "$dest/usr/share/applications/ar.com.velto.velto.desktop" || fail "the entry's icon is not velto"

# Every key of the README's settings table, in its section, with the README's default; the
# secret empty.
ini=$dest/etc/velto/velto.ini
keys=$(sed -n 's/^| `\([a-z]*\)` | `\([a-z_]*\)` | \([^|]*\) |.*/\1 \2 \3/p' "$src/README.md")
[ "$(echo "$keys" | wc -l)" -ge 8 ] || fail "the README's settings table was not read"
while read -r section key default; do
    value=$(awk -v s="[$section]" -v k="$key" '
        /^\[/ { in_section = ($0 == s) }
        in_section && $0 ~ "^" k "[ \t]*=" { sub("^[^=]*=[ \t]*", ""); print; found = 1 }
        END { if (!found) exit 1 }' "$ini") || { fail "[$section] $key is not in the template"; continue; }
    default=${default//\`/}
    default=${default% }
    case $default in
        "(none)") [ -z "$value" ] || fail "[$section] $key is not empty" ;;
        *) [ "$value" = "$default" ] || fail "[$section] $key is '$value', the README says '$default'" ;;
    esac
done <<<"$keys"

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "install tree: ok"

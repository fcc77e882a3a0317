#!/usr/bin/env bash
# The MSI under wine, as an administrator deploys it.
#   install: a fresh prefix; msiexec /i /qn installs the program, the Qt DLLs and plugins, the
#            runtime DLLs, the Start-menu shortcut with its icon and the commented settings
#            template; the installed program starts and shows its main window.
#   remove:  msiexec /x /qn removes the program and the shortcut and keeps the settings file as
#            the administrator left it; a new installation does not overwrite it either.
source "$(dirname "$0")/win_common.sh"
msi=${VELTO_WIN_MSI:?}
[ -f "$msi" ] || fail "$msi is missing: build it first (scripts/windows/build, or the target msi)"

# The product codes the installer has registered.
productos_instalados() {
    "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' </dev/null 2>/dev/null |
        tr -d '\r' | sed -n 's/.*\\Uninstall\\\({.*}\)$/\1/p' | sort
}

case "${1:-}" in
install)
    rm -rf "$VELTO_WIN_DIR"
    mkdir -p "$VELTO_WIN_DIR"
    wine_server
    wine_run wineboot -i || fail "wineboot"
    wine_run msiexec /i "$(winpath "$msi")" /qn || fail "msiexec /i exited with $?"

    for f in velto.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
             libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll qt.conf \
             translations/qtbase_es.qm; do
        [ -f "$instalado/$f" ] || fail "not installed: $f"
    done
    # A per-machine package: on Windows its shortcut lands in the common Start menu.
    msiinfo export "$msi" Property | grep -q $'^ALLUSERS\t1' || fail "the package is not per-machine"
    [ -f "$acceso" ] || acceso=$acceso_wine
    [ -f "$acceso" ] || fail "no Start-menu shortcut at $acceso"
    strings -el "$acceso" | grep -qi 'Velto\\velto.exe' || strings "$acceso" | grep -qi 'Velto\\velto.exe' \
        || fail "the shortcut does not start velto.exe"
    strings -el "$acceso" | grep -qi 'velto.ico' || strings "$acceso" | grep -qi 'velto.ico' \
        || fail "the shortcut has no icon of its own"

    # The template: every key there, every key commented out (the defaults hold until an
    # administrator sets one), Windows line ends.
    [ -f "$ajustes" ] || fail "no settings template at $ajustes"
    grep -q $'\r$' "$ajustes" || fail "the settings template has no Windows line ends"
    for key in password_prefix verifier_user verifier_password oledb_data_source connection_timeout command_timeout url_velto url_zurpa url_nolfe_web; do
        grep -q "^;$key =" "$ajustes" || fail "the template does not show $key"
    done
    if tr -d '\r' <"$ajustes" | grep -v '^\s*;' | grep -v '^\s*$' | grep -qv '^\['; then
        fail "the template sets a value: $(tr -d '\r' <"$ajustes" | grep -v '^\s*[;[]' | grep -v '^\s*$')"
    fi

    # The installed program starts from its own folder with the settings template alone.
    unset VELTO_CONFIG
    (cd "$instalado" && exec "$wine" "C:\\Program Files\\Velto\\velto.exe" </dev/null >>"$VELTO_WIN_DIR/wine.log" 2>&1) &
    programa=$!
    # Its main window comes up (the template names no verifier password, so the login that
    # would follow is not this test's business).
    if ! wait_window '^SOFTWARE VELTO$' 90 >/dev/null; then
        import -window root "$VELTO_WIN_DIR/install.png" 2>/dev/null || true
        kill "$programa" 2>/dev/null || true
        fail "the installed program showed no main window (screenshot $VELTO_WIN_DIR/install.png)"
    fi
    import -window root "$VELTO_WIN_DIR/install.png" 2>/dev/null || true
    kill "$programa" 2>/dev/null || true
    wait "$programa" 2>/dev/null || true
    echo "installed and started"
    ;;
remove)
    [ -d "$WINEPREFIX" ] || fail "nothing installed"
    wine_server
    # The administrator's own settings.
    printf '[database]\r\nverifier_user = cuenta_del_municipio\r\n' >"$ajustes"
    editado=$(sha1sum <"$ajustes")

    # A rebuilt package of the same version (its own product and package codes) replaces the
    # installed one rather than going in beside it.
    otro=$VELTO_WIN_DIR/reconstruido.msi
    cp "$msi" "$otro"
    nuevo="{$(tr a-f A-F </proc/sys/kernel/random/uuid)}"
    plantilla=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
    msibuild "$otro" -q "UPDATE \`Property\` SET \`Value\` = '$nuevo' WHERE \`Property\` = 'ProductCode'" \
        -s "Installation Database" Velto "$plantilla" "{$(tr a-f A-F </proc/sys/kernel/random/uuid)}"
    wine_run msiexec /i "$(winpath "$otro")" /qn || fail "msiexec /i of the rebuilt package exited with $?"
    productos=$(productos_instalados)
    [ "$productos" = "$nuevo" ] || fail "installed after the rebuilt package: [$productos], expected only $nuevo"
    [ "$(sha1sum <"$ajustes")" = "$editado" ] || fail "the rebuilt package changed the administrator's settings"
    msi=$otro

    wine_run msiexec /x "$(winpath "$msi")" /qn || fail "msiexec /x exited with $?"
    [ -z "$(productos_instalados)" ] || fail "still registered after the removal: $(productos_instalados)"
    [ ! -e "$instalado/velto.exe" ] || fail "velto.exe is still there"
    [ ! -e "$instalado/Qt6Core.dll" ] || fail "Qt6Core.dll is still there"
    [ ! -e "$acceso" ] && [ ! -e "$acceso_wine" ] || fail "the shortcut is still there"
    [ "$(sha1sum <"$ajustes")" = "$editado" ] || fail "the administrator's settings were removed or changed"

    wine_run msiexec /i "$(winpath "$msi")" /qn || fail "msiexec /i again exited with $?"
    [ -f "$instalado/velto.exe" ] || fail "the new installation installed no velto.exe"
    [ "$(sha1sum <"$ajustes")" = "$editado" ] || fail "the new installation overwrote the administrator's settings"
    wine_run msiexec /x "$(winpath "$msi")" /qn || fail "msiexec /x exited with $?"
    echo "removed; the settings file kept"
    ;;
*)
    echo "usage: $0 install|remove" >&2
    exit 2
    ;;
esac

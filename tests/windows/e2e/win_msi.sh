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

    for f in velto.exe velto-diagnostico.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
             libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll qt.conf \
             translations/qtbase_es.qm; do
        [ -f "$instalado/$f" ] || fail "not installed: $f"
    done
    # Both programs carry their manifest (the Windows versions they were made for, long paths, the
    # per-monitor DPI awareness Qt sets) and a version resource with the maker's name.
    for programa in velto.exe velto-diagnostico.exe; do
        manifiesto=$(strings "$instalado/$programa" | tr -d '\r')
        for clave in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' '<longPathAware' '>true</longPathAware>' \
                     '>PerMonitorV2</dpiAwareness>' 'level="asInvoker"'; do
            grep -qF -- "$clave" <<<"$manifiesto" || fail "$programa: no [$clave] in its manifest"
        done
        version=$(strings -el "$instalado/$programa")
        for clave in CompanyName LegalCopyright FileVersion ProductName; do
            grep -qx "$clave" <<<"$version" || fail "$programa: no $clave in its version resource"
        done
    done

    # Every module's working folder, as the module table names them: Windows starts no program
    # in a folder that does not exist.
    carpetas=$(grep -oP 'u"\\\\\K[a-z]+(?=\\\\")' "${VELTO_SOURCE_DIR:?}/src/launch/TablaModulos.cpp")
    [ "$(wc -w <<<"$carpetas")" = 11 ] || fail "the module table's working folders were not found: [$carpetas]"
    for carpeta in $carpetas; do
        [ -d "$instalado/$carpeta" ] || fail "no working folder $carpeta beside the installed velto.exe"
    done

    # The settings file's access list: SYSTEM and Administrators full control, read for the
    # group in VELTOUSERS (the workstation's users by default), nothing inherited from the
    # common application data folder. Wine exception: wine's installer applies no access list,
    # so the package's table is what is checked.
    # The package's tables read whole first: grep -q ending a pipe early would fail it (pipefail).
    propiedades=$(msiinfo export "$msi" Property | tr -d '\r')
    grep -qx $'VELTOUSERS\tBU' <<<"$propiedades" || fail "VELTOUSERS is not BU by default"
    grep -q $'^SecureCustomProperties\t.*VELTOUSERS' <<<"$propiedades" \
        || fail "VELTOUSERS is not a secure property"
    permisos=$(msiinfo export "$msi" MsiLockPermissionsEx | tr -d '\r' | awk -F'\t' '$2 == "velto.ini" && $3 == "File" { print $4 }')
    [ "$permisos" = 'O:BAG:SYD:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;[VELTOUSERS])' ] \
        || fail "the settings file's access list is [$permisos]"

    # Add/Remove Programs: the product's site and help, and the icon. Wine exception: wine's
    # installer writes no DisplayIcon for ARPPRODUCTICON (Windows does), so the icon is checked
    # in the package.
    producto=$(productos_instalados)
    entrada=$("$wine" reg query "HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\\$producto" </dev/null 2>/dev/null | tr -d '\r')
    grep -q 'URLInfoAbout.*REG_SZ.*https://www\.velto\.com\.ar$' <<<"$entrada" || fail "no URLInfoAbout: $entrada"
    grep -q 'HelpLink.*REG_SZ.*https://www\.velto\.com\.ar/' <<<"$entrada" || fail "no HelpLink: $entrada"
    grep -qx $'ARPPRODUCTICON\tvelto.ico' <<<"$propiedades" || fail "no ARPPRODUCTICON"
    iconos=$(msiinfo export "$msi" Icon | tr -d '\r')
    grep -q '^velto.ico' <<<"$iconos" || fail "ARPPRODUCTICON names no icon of the package"
    grep -qP '^UpgradeCode\t\{[0-9A-F-]{36}\}$' <<<"$propiedades" \
        || fail "the UpgradeCode is not in upper case"

    # A per-machine package: on Windows its shortcut lands in the common Start menu.
    grep -q $'^ALLUSERS\t1' <<<"$propiedades" || fail "the package is not per-machine"
    [ -f "$acceso" ] || acceso=$acceso_wine
    [ -f "$acceso" ] || fail "no Start-menu shortcut at $acceso"
    textos_acceso=$(strings -el "$acceso"; strings "$acceso")
    grep -qi 'Velto\\velto.exe' <<<"$textos_acceso" || fail "the shortcut does not start velto.exe"
    grep -qi 'velto.ico' <<<"$textos_acceso" || fail "the shortcut has no icon of its own"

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
    [ ! -e "$instalado/velto-diagnostico.exe" ] || fail "velto-diagnostico.exe is still there"
    [ ! -e "$instalado/presupuesto" ] || fail "the modules' working folders are still there"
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

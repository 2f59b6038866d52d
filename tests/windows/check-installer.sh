#!/usr/bin/env bash
# The Windows installer, tried under Wine in a prefix of its own, as a user
# without administrator rights runs it:
#   - a silent install (setup.exe /S) into %LOCALAPPDATA%\Programs\Brenox,
#     with the Start-menu entry, the uninstaller in Programs and Features and
#     the .vcfg and .vka file types in the user's registry;
#   - the installed brenox-cli.exe: --version, and a read of the simulator
#     over TCP;
#   - a silent uninstall: no file of its own and no registry key left.
#     check-installer.sh PORTABLE-FOLDER MODEMSIM
# (The installer is PORTABLE-FOLDER-setup.exe beside the folder.)
set -euo pipefail
APP="$(cd "$1" && pwd)"
MODEMSIM="$2"
SETUP="$APP-setup.exe"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
[ -f "$SETUP" ] || { echo "No installer: $SETUP (scripts/windows makes it)"; exit 1; }
VERSION="${APP##*/Brenox-}"

SCRATCH="$(mktemp -d /tmp/brenox-installer-XXXXXX)"
export WINEPREFIX="$SCRATCH/prefix" WINEDEBUG=-all
# No Mono or Gecko to offer: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
SIM_PID=
cleanup() {
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
reg_has() { "$WINE" reg query "$1" >/dev/null 2>&1; }

echo "== a fresh Wine prefix"
"$WINE" wineboot -i >/dev/null 2>&1
"$WINESERVER" -w

echo "== silent install: $(basename "$SETUP")"
"$WINE" "$SETUP" /S
"$WINESERVER" -w
USERDIR="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"
INSTDIR="$USERDIR/AppData/Local/Programs/Brenox"
LINK="$USERDIR/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brenox.lnk"
for f in brenox.exe brenox-cli.exe uninstall.exe qt.conf translations/app_ru.qm \
         plugins/platforms/qwindows.dll plugins/sqldrivers/qsqlite.dll plugins/sqldrivers/qsqlpsql.dll; do
    [ -f "$INSTDIR/$f" ] || fail "not installed: $f"
done
[ -f "$LINK" ] || fail "no Start-menu entry: $LINK"
UNINSTALL='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brenox'
"$WINE" reg query "$UNINSTALL" /v DisplayVersion | tr -d '\r' | grep -q "$VERSION" ||
    fail "no uninstaller entry for $VERSION in Programs and Features"
"$WINE" reg query 'HKCU\Software\Classes\Velkora.Brenox.Settings\shell\open\command' | tr -d '\r' |
    grep -q 'brenox.exe" "%1"' || fail ".vcfg files do not open in brenox.exe"
reg_has 'HKCU\Software\Classes\.vcfg' || fail "no .vcfg file type"
reg_has 'HKCU\Software\Classes\.vka' || fail "no .vka file type"
echo "   installed into ${INSTDIR#"$WINEPREFIX/"}"

echo "== the installed brenox-cli.exe"
version="$("$WINE" "$INSTDIR/brenox-cli.exe" --version | tr -d '\r')"
[ "$version" = "brenox-cli $VERSION" ] || fail "--version said \"$version\""
coproc SIM { exec "$MODEMSIM" --tcp 0 --set APN1=installed.example 2>/dev/null; }
SIM_PID=$SIM_PID
port=
while read -r -t 10 line <&"${SIM[0]}"; do
    case "$line" in
        "TCP "*) port="${line#TCP }" ;;
        READY*) break ;;
    esac
done
[ -n "$port" ] || fail "the simulator did not start"
BRENOX_PASSWORD=1234 "$WINE" "$INSTDIR/brenox-cli.exe" --no-inventory --tcp "127.0.0.1:$port" read \
    -o "Z:$SCRATCH/read.vcfg"
grep -q "APN1=installed.example" "$SCRATCH/read.vcfg" || fail "the read did not save the modem's settings"
echo "   read the simulated modem on port $port"

echo "== silent uninstall"
"$WINE" "$INSTDIR/uninstall.exe" /S
"$WINESERVER" -w
[ ! -e "$INSTDIR" ] || fail "left behind: $(find "$INSTDIR" | head -5)"
[ ! -e "$LINK" ] || fail "the Start-menu entry is left"
for key in "$UNINSTALL" 'HKCU\Software\Classes\.vcfg' 'HKCU\Software\Classes\.vka' \
           'HKCU\Software\Classes\Velkora.Brenox.Settings' 'HKCU\Software\Classes\Velkora.Brenox.Firmware' \
           'HKCU\Software\Classes\Applications\brenox.exe'; do
    ! reg_has "$key" || fail "registry key left: $key"
done
"$WINESERVER" -w
if grep -i -n 'brenox\|velkora' "$WINEPREFIX/user.reg"; then
    fail "the user's registry still names the program"
fi
echo "PASS: installed, ran and uninstalled without a trace"

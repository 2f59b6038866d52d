#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/package (which also
# runs lintian), unpacked into a scratch root with dpkg -x, and its programs
# started from there. Checks the layout, that the programs run and find
# their Russian catalogue under share/brenox, that the desktop entry, the
# AppStream metadata and the MIME types validate, and that every manual page
# renders without a warning.
#
#   tests/package/check-package.sh SOURCE_DIR
# The Release build in SOURCE_DIR/build-package (or $PACKAGE_BUILD_DIR) is
# kept between runs, so a rerun only rebuilds what changed.
set -euo pipefail
ROOT="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
export PACKAGE_BUILD_DIR="${PACKAGE_BUILD_DIR:-$ROOT/build-package}"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
TREE="$SCRATCH/root"

"$ROOT/scripts/package" 2>&1 | tee "$SCRATCH/package.log"
deb="$(tail -n 1 "$SCRATCH/package.log")"
[ -f "$deb" ] || { echo "FAIL: scripts/package made no package" >&2; exit 1; }
dpkg -x "$deb" "$TREE"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"

# --- the package's own fields ------------------------------------------------
[ "$(basename "$deb")" = "brenox_${version}_${arch}.deb" ] \
    && pass "file name $(basename "$deb")" || fail "file name $(basename "$deb")"
grep -q "^project(Brenox VERSION $version " "$ROOT/CMakeLists.txt" \
    && pass "version $version is the program's" || fail "version $version is not project()'s"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt5widgets5* && "$depends" == *libqt5serialport5* ]] \
    && pass "Depends computed from the binaries: $depends" || fail "Depends: '$depends'"
owners="$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)"
[ "$owners" = "root/root" ] && pass "every file owned by root" || fail "owners: $owners"
outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)"
[ -z "$outside" ] && pass "everything under /usr" || fail "outside /usr: $outside"

# --- layout --------------------------------------------------------------------
expected=(
    usr/bin/brenox
    usr/bin/brenox-modemsim
    usr/share/brenox/translations/app_ru.qm
    usr/share/applications/org.velkora.brenox.desktop
    usr/share/metainfo/org.velkora.brenox.metainfo.xml
    usr/share/mime/packages/brenox.xml
    usr/share/icons/hicolor/scalable/apps/brenox.svg
    usr/share/man/man1/brenox.1.gz
    usr/share/man/man1/brenox-modemsim.1.gz
    usr/share/doc/brenox/copyright
    usr/share/doc/brenox/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/brenox.png")
done
# The command-line program is part of the package once its sources are.
if [ -d "$ROOT/cli" ]; then
    expected+=(usr/bin/brenox-cli usr/share/man/man1/brenox-cli.1.gz
               usr/share/bash-completion/completions/brenox-cli)
fi
missing=0
for path in "${expected[@]}"; do
    [ -e "$TREE/$path" ] || { fail "missing /$path"; missing=$((missing + 1)); }
done
[ "$missing" -eq 0 ] && pass "all ${#expected[@]} expected paths installed"
# A PNG's header chunk holds width and height as 32-bit big-endian numbers.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 22 24 32 48 64 128 256; do
    png="$TREE/usr/share/icons/hicolor/${size}x${size}/apps/brenox.png"
    [ -f "$png" ] || continue
    [ "$(head -c 4 "$png" | od -An -c | tr -d ' ')" = "211PNG" ] && [ "$(png_size "$png")" = "${size}x${size}" ] \
        || fail "icon $png is not a ${size}x${size} PNG"
done

# --- the programs, started from the unpacked tree ----------------------------
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$SCRATCH/runtime" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data"
mkdir -m 700 "$XDG_RUNTIME_DIR"
run_version() { # program
    local out
    if out="$(timeout 30 "$TREE/usr/bin/$1" --version 2>&1)" && [[ "$out" == *"$version"* ]]; then
        pass "$1 --version: $out"
    else
        fail "$1 --version printed '$out'"
    fi
}
run_version brenox
if [ -x "$TREE/usr/bin/brenox-cli" ]; then
    run_version brenox-cli
fi
# Taken whole first: grep -q would stop reading at the first line, and the
# simulator's next write would end it with SIGPIPE.
simhelp=$(timeout 30 "$TREE/usr/bin/brenox-modemsim" --help 2>&1 || true)
if grep -q "^Usage:" <<<"$simhelp"; then
    pass "brenox-modemsim --help"
else
    fail "brenox-modemsim --help"
fi

# The window, started with a Russian system language, looks for its
# catalogue under share/brenox beside bin/ (its debug trace names the folder
# it took); it is stopped once it said so.
expected_dir="$TREE/usr/share/brenox/translations"
QT_LOGGING_RULES="brenox.translations.debug=true" LANG=ru_RU.UTF-8 \
    "$TREE/usr/bin/brenox" > "$SCRATCH/window.log" 2>&1 &
window=$!
for _ in $(seq 1 200); do
    grep -q "catalogues in" "$SCRATCH/window.log" && break
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
done
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
if grep -qF "catalogues in \"$expected_dir\"" "$SCRATCH/window.log" && [ -f "$expected_dir/app_ru.qm" ]; then
    pass "brenox takes its catalogue from /usr/share/brenox/translations"
else
    fail "brenox looked elsewhere for its catalogue: $(cat "$SCRATCH/window.log")"
fi

# The command-line program loads the same catalogue by the system's
# language, and its words show that the Russian one is really read.
if [ -x "$TREE/usr/bin/brenox-cli" ]; then
    # A Russian locale of our own, so that the check needs no generated
    # system locale.
    mkdir "$SCRATCH/locale"
    localedef -i ru_RU -f UTF-8 "$SCRATCH/locale/ru_RU.UTF-8" 2>/dev/null || true
    russian() {
        env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LOCPATH="$SCRATCH/locale" LANG=ru_RU.UTF-8 \
            timeout 30 "$TREE/usr/bin/brenox-cli" "$@" 2>&1 < /dev/null || true
    }
    # Cyrillic letters are D0/D1 lead bytes in UTF-8.
    if { russian --help; russian no-such-verb; } | LC_ALL=C grep -q $'[\xd0\xd1]'; then
        pass "brenox-cli speaks Russian with LANG=ru_RU.UTF-8"
    else
        fail "brenox-cli prints no Russian with LANG=ru_RU.UTF-8"
    fi
fi

# --- desktop integration -------------------------------------------------------
if desktop-file-validate "$TREE/usr/share/applications/org.velkora.brenox.desktop"; then
    pass "desktop entry validates"
else
    fail "desktop entry"
fi
if appstreamcli validate --no-net "$TREE/usr/share/metainfo/org.velkora.brenox.metainfo.xml"; then
    pass "AppStream metainfo validates"
else
    fail "AppStream metainfo"
fi
cp -r "$TREE/usr/share/mime" "$SCRATCH/mime"
# update-mime-database notes that a scratch folder is not searched: noise.
if update-mime-database "$SCRATCH/mime" > "$SCRATCH/mime.log" 2>&1 \
        && grep -qx '[0-9]*:application/x-velkora-settings:\*\.vcfg' "$SCRATCH/mime/globs2" \
        && grep -qx '[0-9]*:application/x-velkora-firmware:\*\.vka' "$SCRATCH/mime/globs2"; then
    pass "MIME types for .vcfg and .vka"
else
    cat "$SCRATCH/mime.log" >&2
    fail "MIME types"
fi

# --- manual pages ----------------------------------------------------------------
for page in "$TREE"/usr/share/man/man1/*.1.gz; do
    name="$(basename "$page" .1.gz)"
    [ "$(gzip -dc "$page" | head -c 3)" = ".TH" ] || fail "$name(1) is not a manual page"
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" || fail "$name(1) does not render"
    [ -z "$warnings" ] || fail "$name(1) renders with warnings: $warnings"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat -l "$page")" || fail "man -l $name(1)"
    if [[ "$text" == *NAME*"$name"*SYNOPSIS* && "$text" != *@PROJECT_VERSION@* && "$text" == *"$version"* ]]; then
        pass "$name(1) renders"
    else
        fail "$name(1) text"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package $(basename "$deb") checked"

#!/usr/bin/env bash
# Fails when a program that must run without a display links QtGui,
# QtWidgets or another library of the window: the tests of the engine's
# folders and the command line. Reads each program's dynamic section.
#   tests/layers/check-engine-links.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
    needed="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    [ -n "$needed" ] || { echo "$program: no dynamic section read"; status=1; continue; }
    window="$(grep -E '^libQt5(Gui|Widgets|Charts|PrintSupport|OpenGL)\.so' <<<"$needed" || true)"
    if [ -n "$window" ]; then
        echo "$(basename "$program") links $(echo $window)"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "$# programs link neither QtGui nor QtWidgets"
exit "$status"

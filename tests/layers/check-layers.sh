#!/usr/bin/env bash
# Fails when a file includes a project header of a higher layer. The layers,
# lowest first; a folder may include its own headers and those of the
# folders before it. The window (app, widgets, forms) and the command line
# (cli) stand side by side on top and never include each other. Each folder
# of the engine is a library of its own (brenox<folder>, in the folder's
# CMakeLists.txt): it links only the libraries of the folders before it.
#   tests/layers/check-layers.sh [SOURCE_DIR]
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$ROOT"

declare -A RANK=([vocabulary]=0 [channels]=1 [settings]=2 [protocol]=3 [inventory]=4
                 [workflow]=5 [batch]=6 [widgets]=7 [app]=8 [cli]=8)

status=0
for folder in "${!RANK[@]}"; do
    while IFS=: read -r file line include; do
        target="${include#*\"}"
        target="${target%%/*}"
        [ -n "${RANK[$target]+set}" ] || continue          # Qt's, a form's ui_ header
        if [ "$target" != "$folder" ] && [ "${RANK[$target]}" -ge "${RANK[$folder]}" ]; then
            echo "$file:$line: $folder includes $target:${include#*#include}"
            status=1
        fi
    done < <(grep -rnE '^#include "[a-z]+/' "$folder" || true)
done
for folder in vocabulary channels settings protocol inventory workflow batch; do
    lists="$folder/CMakeLists.txt"
    if [ ! -f "$lists" ]; then
        echo "$lists: missing (every folder of the engine is a library of its own)"
        status=1
        continue
    fi
    # the project's libraries named in the folder's link lines
    while read -r library; do
        target="${library#brenox}"
        # brenoxengine, brenoxgui and the tests' libraries hold higher layers
        if [ -z "${RANK[$target]+set}" ] ||
           { [ "$target" != "$folder" ] && [ "${RANK[$target]}" -ge "${RANK[$folder]}" ]; }; then
            echo "$lists: brenox$folder links $library"
            status=1
        fi
    done < <(tr '\n' ' ' < "$lists" | grep -oE 'target_link_libraries\([^)]*\)' | grep -oE '\bbrenox[a-z]+' || true)
done
[ "$status" -eq 0 ] && echo "no include runs from a lower layer to a higher one, no library links one above it"
exit "$status"

#!/usr/bin/env bash
# Fails when code outside channels/ tells one kind of channel from another:
# a cast to a concrete channel class, or (in the engine and the front ends)
# an include of one. A channel describes itself (VChannel::connectionSpec());
# only VConnectionSpec::createChannel builds a concrete one. The tools and
# benchmarks may build a concrete channel of their own, never cast to one;
# the tests look into what was built and are not held to it.
#   tests/layers/check-channel-kinds.sh [SOURCE_DIR]
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$ROOT"

PRODUCT=(vocabulary settings protocol inventory workflow batch widgets app forms cli)
KINDS='VChannel(DirectSerial|Opto|CSD|Socket)'

status=0
casts=$(grep -rnE "(qobject_cast|dynamic_cast|static_cast|reinterpret_cast)<[^>]*\b$KINDS\b" \
            "${PRODUCT[@]}" tools bench 2>/dev/null || true)
if [ -n "$casts" ]; then
    echo "$casts" | sed 's/$/  (casts to a concrete channel)/'
    status=1
fi
includes=$(grep -rnE '^#include "channels/vchannel(directserial|opto|csd|socket)\.h"' "${PRODUCT[@]}" 2>/dev/null || true)
if [ -n "$includes" ]; then
    echo "$includes" | sed 's/$/  (includes a concrete channel)/'
    status=1
fi
[ "$status" -eq 0 ] && echo "no code outside channels/ tells one kind of channel from another"
exit "$status"

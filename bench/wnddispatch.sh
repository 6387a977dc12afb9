#!/usr/bin/env bash
# Message dispatch through a subclassed window object with a message map against a bare window
# procedure (ns per message and the ratio). Arguments: messages per run (1,000,000), time budget in s.
set -eu
wine "$ZELVN_BIN/bench_wnddispatch.exe" "${1:-1000000}" "${2:-90}"

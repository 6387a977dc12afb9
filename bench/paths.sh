#!/usr/bin/env bash
# Path functions against their shell peers (ns per call and ratio ours/peer).
set -eu
wine "$ZELVN_BIN/bench_paths.exe" "${1:-200000}"

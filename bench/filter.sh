#!/usr/bin/env bash
# Filter matching of 1,000,000 names against PathMatchSpecW with the same masks (target: at least 2x as fast).
wine "$ZELVN_BIN/bench_filter.exe"

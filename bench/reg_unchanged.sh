#!/usr/bin/env bash
# 10,000 values written again with the same data: RegKey (compare first) against raw RegSetValueExW.
# A ratio above 1 means RegKey is faster.
set -eu
wine "$ZELVN_BIN/reg_unchanged.exe"

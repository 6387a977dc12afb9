#!/usr/bin/env bash
# OvFile::Copy of 256 MiB against CopyFileW (target: at least 0.9 times its throughput).
set -e
tmp=$(mktemp -d "$ZELVN_BUILD/bench-copy.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
head -c 268435456 /dev/urandom >"$tmp/src.bin"
wine "$ZELVN_BIN/bench_files.exe" copy "$(winepath -w "$tmp/src.bin")" "$(winepath -w "$tmp/dst.bin")"

#!/usr/bin/env bash
# Listing a folder of 10,000 files through the shell with display names and attributes: the
# library's folder wrapper against a raw IShellFolder loop.
set -e
tmp=$(mktemp -d "$ZELVN_BUILD/bench-shell.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && seq -f "file%05g.txt" 1 10000 | xargs touch)
wine "$ZELVN_BIN/bench_shell.exe" list "$(winepath -w "$tmp")"

#!/usr/bin/env bash
# Walking a tree of 100,000 entries (100 folders of 999 empty files) against a raw FindFirstFileExW loop.
set -e
tmp=$(mktemp -d "$ZELVN_BUILD/bench-walk.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
for d in $(seq 1 100); do
  mkdir "$tmp/d$d"
  (cd "$tmp/d$d" && touch $(seq -f "file%g.dat" 1 999))
done
wine "$ZELVN_BIN/bench_files.exe" walk "$(winepath -w "$tmp")"

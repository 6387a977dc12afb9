#!/usr/bin/env bash
# One wipe pass over 256 MiB: OvFile::WipeDelete (WipeZeros) against `shred -n 1` run natively.
set -e
tmp=$(mktemp -d "$ZELVN_BUILD/bench-wipe.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
head -c 268435456 /dev/urandom >"$tmp/a.bin"
cp "$tmp/a.bin" "$tmp/b.bin"
sync
ours=$(wine "$ZELVN_BIN/bench_files.exe" wipe "$(winepath -w "$tmp/a.bin")" | tr -d '\r')
t0=$(date +%s.%N); shred -n 1 "$tmp/b.bin"; sync "$tmp/b.bin"; t1=$(date +%s.%N)
python3 - "$ours" "$t0" "$t1" <<'PY'
import sys
ours = float(sys.argv[1]); peer = float(sys.argv[3]) - float(sys.argv[2])
print("wipe 256 MiB, one pass: WipeDelete %.0f MB/s, shred -n 1 %.0f MB/s, throughput ratio %.2f" % (256 / ours, 256 / peer, peer / ours))
PY

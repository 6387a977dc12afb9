#!/usr/bin/env bash
# Copying trees through FileOp_DoWork against SHFileOperationW (same flags and lists; target: at most
# 1.05 times its time) and native cp -r; wiping the trees against shred -u; and the memory of the
# source list of 100,000 files against the bytes of its paths (target: at most 2 times).
# Sizes (environment): FILEOP_SMALL (10000 files), FILEOP_BIG (20 files), FILEOP_BIG_MB (50),
# FILEOP_LIST (100000 files).
set -e
small=${FILEOP_SMALL:-10000}; big=${FILEOP_BIG:-20}; bigmb=${FILEOP_BIG_MB:-50}; listn=${FILEOP_LIST:-100000}
tmp=$(mktemp -d "$ZELVN_BUILD/bench-fileop.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
w() { winepath -w "$1"; }
python3 - "$tmp" "$small" "$big" "$bigmb" "$listn" <<'PY'
import os, sys
tmp, small, big, bigmb, listn = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
s = os.path.join(tmp, "small"); os.makedirs(s)
for i in range(small):
    d = os.path.join(s, "d%03d" % (i // 100)); os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%05d.txt" % i), "wb") as f: f.write(os.urandom(200 + i % 1800))
b = os.path.join(tmp, "big"); os.makedirs(b)
chunk = os.urandom(1 << 20)
for i in range(big):
    with open(os.path.join(b, "b%02d.bin" % i), "wb") as f:
        for _ in range(bigmb): f.write(chunk)
l = os.path.join(tmp, "list"); os.makedirs(l)
for i in range(listn): open(os.path.join(l, "entry-%06d.dat" % i), "wb").close()
PY
sync
for tree in small big; do
  mkdir -p "$tmp/$tree.ours" "$tmp/$tree.shell"
  read ours shell ok rc < <(wine "$ZELVN_BIN/bench_fileop.exe" copy "$(w "$tmp/$tree")" "$(w "$tmp/$tree.ours")" "$(w "$tmp/$tree.shell")" | tr -d '\r')
  sync
  t0=$(date +%s.%N); cp -r "$tmp/$tree" "$tmp/$tree.cp"; sync; t1=$(date +%s.%N)
  diff -r "$tmp/$tree" "$tmp/$tree.ours" >/dev/null || echo "copy $tree: FileOp_DoWork result differs from the source"
  read wipe wok < <(wine "$ZELVN_BIN/bench_fileop.exe" wipe "$(w "$tmp/$tree.ours")" | tr -d '\r')
  t2=$(date +%s.%N); find "$tmp/$tree.cp" -type f -exec shred -u -n 1 {} +; rm -rf "$tmp/$tree.cp"; sync; t3=$(date +%s.%N)
  rm -rf "$tmp/$tree.shell"
  python3 - "$tree" "$ours" "$shell" "$t0" "$t1" "$wipe" "$t2" "$t3" <<'PY'
import sys
tree, ours, shell = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
cp = float(sys.argv[5]) - float(sys.argv[4]); wipe = float(sys.argv[6]); shred = float(sys.argv[8]) - float(sys.argv[7])
print("copy %-5s FileOp_DoWork %.2f s, SHFileOperationW %.2f s (ratio %.2f, target <= 1.05), cp -r %.2f s (ratio %.2f)"
      % (tree, ours, shell, ours / shell, cp, ours / cp))
print("wipe %-5s FileOp_WipeList %.2f s, shred -u -n 1 %.2f s (ratio %.2f)" % (tree, wipe, shred, wipe / shred))
PY
done
read n pathb listb priv < <(wine "$ZELVN_BIN/bench_fileop.exe" srclist "$(w "$tmp/list")" | tr -d '\r')
python3 - "$n" "$pathb" "$listb" "$priv" <<'PY'
import sys
n, pathb, listb, priv = map(int, sys.argv[1:])
print("source list of %d files: paths %d bytes, list %d bytes (%.2fx), private memory grew %d bytes (%.2fx, target <= 2)"
      % (n, pathb, listb, listb / pathb, priv, priv / pathb))
PY

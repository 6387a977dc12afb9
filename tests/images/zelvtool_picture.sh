#!/usr/bin/env bash
# zelvtool picture: every format of the fixtures to BMP, read back with netpbm's bmptopnm and
# compared with netpbm's own decoding of the fixture (turned with pamflip for --rotate).
set -u
tool="$1"; root="$2"; build="$3"
fixtures="$root/tests/images/fixtures"
work="$build/zelvtool-picture"
rm -rf "$work"; mkdir -p "$work"
run() { "$root/scripts/wine-run" "$tool" picture "$@"; }
rc=0
for f in rgb.tga cmap_rle.tga planes4.pcx pal8.pcx mono.wbmp rgb.bmp pal.gif rgb.png rgb.tif rgba.ico; do
  run "$fixtures/$f" "$work/$f.bmp" >/dev/null || { echo "$f: zelvtool failed"; rc=1; continue; }
  cmp -s <(bmptopnm "$work/$f.bmp" 2>/dev/null | pamtopnm -assume | ppmtoppm | pamtopnm -assume) \
         <(ppmtoppm <"$fixtures/$f.ppm" | pamtopnm -assume) || { echo "$f: pixels differ from netpbm's"; rc=1; }
done
# A quarter turn each way.
for turn in right:-cw left:-ccw; do
  run "$fixtures/cmap.tga" "$work/turn.bmp" --rotate "${turn%%:*}" >/dev/null || { echo "rotate: failed"; rc=1; continue; }
  cmp -s <(bmptopnm "$work/turn.bmp" 2>/dev/null | ppmtoppm) <(pamflip "${turn#*:}" "$fixtures/cmap.tga.ppm" | ppmtoppm) ||
    { echo "rotate ${turn%%:*}: pixels differ from pamflip ${turn#*:}"; rc=1; }
done
# Fitted into a box: the proportions kept, the picture shrunk, never enlarged.
run "$fixtures/rgb.png" "$work/fit.bmp" --fit 26 2 >/dev/null
[ "$(bmptopnm "$work/fit.bmp" 2>/dev/null | pamfile | grep -o '[0-9]* by [0-9]*')" = "4 by 2" ] ||
  { echo "fit 26 x 2: $(bmptopnm "$work/fit.bmp" 2>/dev/null | pamfile)"; rc=1; }
run "$fixtures/rgb.png" "$work/big.bmp" --fit 100 100 >/dev/null
[ "$(bmptopnm "$work/big.bmp" 2>/dev/null | pamfile | grep -o '[0-9]* by [0-9]*')" = "13 by 7" ] || { echo "fit 100 x 100 changed the size"; rc=1; }
# Bad input: a message and exit code 1; bad usage: exit code 2.
printf 'not a picture' >"$work/junk.tga"
run "$work/junk.tga" "$work/junk.bmp" >/dev/null 2>"$work/err.txt"; e=$?
[ $e -eq 1 ] && grep -q "not a picture" "$work/err.txt" || { echo "junk: exit code $e"; rc=1; }
run "$fixtures/rgb.png" "$work/x.bmp" --rotate up >/dev/null 2>&1; e=$?
[ $e -eq 2 ] || { echo "bad usage: exit code $e"; rc=1; }
[ $rc -eq 0 ] && echo "zelvtool picture ok"
exit $rc

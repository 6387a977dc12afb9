#!/usr/bin/env bash
# Pictures of 4000 x 3000 pixels: JPEG and PNG loaded through iPicture against WIC used directly
# (under Wine, same process, target at most 1.1 times WIC's time); the library's TGA and PCX
# decoders built natively against netpbm's tgatoppm and pcxtoppm (target at least as fast).
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$ZELVN_BUILD/bench-picture"
mkdir -p "$work"
if [ ! -s "$work/big.ppm" ]; then
  ppmpat -camo -randomseed=7 4000 3000 >"$work/big.ppm" 2>/dev/null || { echo "ppmpat failed"; exit 1; }
  pnmtojpeg -quality=90 "$work/big.ppm" >"$work/big.jpg"
  pnmtopng "$work/big.ppm" >"$work/big.png" 2>/dev/null
  ppmtotga -rgb "$work/big.ppm" >"$work/big.tga" 2>/dev/null
  ppmtopcx -24bit "$work/big.ppm" >"$work/big.pcx" 2>/dev/null
fi
g++ -std=c++17 -O2 -I"$root" "$root/bench/imgdecode/imgdecode.cpp" "$root/images/rawimage.cpp" \
  "$root/images/tgadecoder.cpp" "$root/images/pcxdecoder.cpp" -o "$work/imgdecode" || exit 1
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
out="$(wine "$ZELVN_BIN/picturebench.exe" jpeg "$(winepath -w "$work/big.jpg")" png "$(winepath -w "$work/big.png")" | tr -d '\r')" ||
  { echo "picturebench failed"; exit 1; }
val() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
# netpbm's decoders: best of three wall-clock runs, output thrown away.
best_of() {
  local best="" t
  for i in 1 2 3; do
    t="$( { /usr/bin/time -f %e "$@" >/dev/null 2>/dev/null; } 2>&1 | tail -n 1)"
    best="$(awk -v a="$best" -v b="$t" 'BEGIN { if (a == "" || b + 0 < a + 0) print b; else print a }')"
  done
  awk -v s="$best" 'BEGIN { printf "%.1f", s * 1000 }'
}
ours_tga="$("$work/imgdecode" tga "$work/big.tga")"; ours_pcx="$("$work/imgdecode" pcx "$work/big.pcx")"
netpbm_tga="$(best_of tgatoppm "$work/big.tga")"; netpbm_pcx="$(best_of pcxtoppm "$work/big.pcx")"
printf '%-48s %9s ms\n' "JPEG 4000x3000 through iPicture (Wine)" "$(val jpeg_ipicture)" \
  "JPEG 4000x3000 through WIC directly (Wine)" "$(val jpeg_wic)" \
  "PNG 4000x3000 through iPicture (Wine)" "$(val png_ipicture)" \
  "PNG 4000x3000 through WIC directly (Wine)" "$(val png_wic)" \
  "TGA (RLE, 24-bit) our decoder (native)" "$ours_tga" \
  "TGA tgatoppm (native)" "$netpbm_tga" \
  "PCX (24-bit, three planes) our decoder (native)" "$ours_pcx" \
  "PCX pcxtoppm (native)" "$netpbm_pcx"
echo "ratio JPEG iPicture / WIC:     $(ratio "$(val jpeg_ipicture)" "$(val jpeg_wic)")   (target <= 1.1)"
echo "ratio PNG iPicture / WIC:      $(ratio "$(val png_ipicture)" "$(val png_wic)")   (target <= 1.1)"
echo "ratio TGA ours / tgatoppm:     $(ratio "$ours_tga" "$netpbm_tga")   (target <= 1)"
echo "ratio PCX ours / pcxtoppm:     $(ratio "$ours_pcx" "$netpbm_pcx")   (target <= 1)"

#!/usr/bin/env bash
# Makes the picture fixtures from one small source image with netpbm, and the reference pixels of
# each with netpbm's own decoder (NAME.ppm, plus NAME.alpha.pgm where the file has alpha).
# Run by hand after changing it; the small results are committed.
set -eu
cd "$(dirname "$0")/fixtures"
rm -f ./*
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT

# 13 x 7 pixels (odd width, so that row padding matters) in 16 colours.
awk 'BEGIN {
  split("0 0 0|255 255 255|255 0 0|0 255 0|0 0 255|255 255 0|0 255 255|255 0 255|128 0 0|0 128 0|0 0 128|128 128 0|0 128 128|128 0 128|192 192 192|64 32 16", c, "|");
  print "P3 13 7 255";
  for (y = 0; y < 7; y++) for (x = 0; x < 13; x++) print c[(x * 3 + y * 5) % 16 + 1];
}' > "$tmp/src.ppm"
ppmtopgm "$tmp/src.ppm" > "$tmp/grey.pgm"
pgmtopbm -threshold "$tmp/grey.pgm" > "$tmp/mono.pbm"
# An alpha mask: a transparent left column, half-transparent second column.
awk 'BEGIN { print "P2 13 7 255"; for (y = 0; y < 7; y++) for (x = 0; x < 13; x++) print (x == 0 ? 0 : x == 1 ? 128 : 255) }' > "$tmp/alpha.pgm"

# TGA: raw and run-length, colour-mapped, true-colour and grey.
ppmtotga -rgb -norle "$tmp/src.ppm" > rgb.tga
ppmtotga -rgb "$tmp/src.ppm" > rgb_rle.tga
ppmtotga -cmap -norle "$tmp/src.ppm" > cmap.tga
ppmtotga -cmap "$tmp/src.ppm" > cmap_rle.tga
ppmtotga -mono -norle "$tmp/grey.pgm" > grey.tga
ppmtotga -mono "$tmp/grey.pgm" > grey_rle.tga
pamstack -tupletype=RGB_ALPHA "$tmp/src.ppm" "$tmp/alpha.pgm" > "$tmp/rgba.pam"
ppmtotga -rgb -norle "$tmp/rgba.pam" > rgba.tga
ppmtotga -rgb "$tmp/rgba.pam" > rgba_rle.tga
# PCX: 16 colours in four 1-bit planes, 8-bit with the palette at the end, three 8-bit planes, mono.
ppmtopcx "$tmp/src.ppm" > planes4.pcx
ppmtopcx -8bit "$tmp/src.ppm" > pal8.pcx
ppmtopcx -24bit "$tmp/src.ppm" > rgb24.pcx
ppmtopcx -packed "$tmp/src.ppm" > packed4.pcx
pnmtopnm "$tmp/mono.pbm" | ppmtopcx > mono.pcx 2>/dev/null || pbmtopcx "$tmp/mono.pbm" > mono.pcx
pbmtowbmp "$tmp/mono.pbm" > mono.wbmp
# Formats the platform decodes.
ppmtobmp "$tmp/src.ppm" > rgb.bmp
pamtogif "$tmp/src.ppm" > pal.gif
pamtogif -transparent=rgb:ff/00/00 "$tmp/src.ppm" > trans.gif
pnmtojpeg -quality=95 -sample=1x1,1x1,1x1 "$tmp/src.ppm" > photo.jpg
pnmtopng "$tmp/src.ppm" > rgb.png
pnmtopng -alpha="$tmp/alpha.pgm" "$tmp/src.ppm" > rgba.png
pamtotiff "$tmp/src.ppm" > rgb.tif 2>/dev/null
pamtowinicon "$tmp/rgba.pam" > rgba.ico

# Reference pixels from netpbm's decoders.
for f in *.tga; do tgatoppm "$f" > "$f.ppm"; done
for f in rgba.tga rgba_rle.tga; do tgatoppm --alphaout="$f.alpha.pgm" "$f" > /dev/null; done
for f in *.pcx; do pcxtoppm "$f" > "$f.ppm"; done
wbmptopbm mono.wbmp | pnmtoplainpnm | ppmtoppm > mono.wbmp.ppm 2>/dev/null || wbmptopbm mono.wbmp | pbmtopgm 1 1 | pgmtoppm white > mono.wbmp.ppm
bmptopnm rgb.bmp > rgb.bmp.ppm
giftopnm pal.gif > pal.gif.ppm
giftopnm --alphaout=trans.gif.alpha.pgm trans.gif > trans.gif.ppm
jpegtopnm photo.jpg > photo.jpg.ppm 2>/dev/null
pngtopam rgb.png > rgb.png.ppm
pngtopam rgba.png > rgba.png.ppm
pngtopam -alphapam rgba.png | pamchannel -infile=- 3 | pamtopnm -assume > rgba.png.alpha.pgm
tifftopnm rgb.tif > rgb.tif.ppm 2>/dev/null
winicontopam rgba.ico | pamchannel -infile=- 0 1 2 | pamtopnm -assume > rgba.ico.ppm
winicontopam rgba.ico | pamchannel -infile=- 3 | pamtopnm -assume > rgba.ico.alpha.pgm
# Every reference as binary 8-bit PPM or PGM, which the tests read.
for f in *.ppm; do pnmtopnm "$f" | ppmtoppm > "$tmp/x" && mv "$tmp/x" "$f"; done
for f in *.pgm; do pgmtopgm < "$f" > "$tmp/x" 2>/dev/null && mv "$tmp/x" "$f" || true; done
ls -l

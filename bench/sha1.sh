#!/usr/bin/env bash
# SHA-1 throughput: SHA1_Calc over 256 MiB in memory against BCryptHash (same process, under Wine)
# and against `openssl speed -evp sha1` run natively on the same machine.
set -u
out="$(wine "$ZELVN_BIN/sha1bench.exe" | tr -d '\r')" || { echo "sha1bench failed"; exit 1; }
val() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
read=$(val read_256MiB); calc=$(val calc_256MiB); bcrypt=$(val bcrypt_256MiB); cached=$(val update_16KiB); portable=$(val portable_256MiB)
# openssl speed reports thousands of bytes per second ("k") for the 16 KiB block, divided by its
# CPU user time; sha1bench divides by its thread's CPU time too. Three rounds, interleaved, best
# of each.
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a + 0 > b + 0) ? a : b }'; }
ossl=0
for round in 1 2 3; do
  line="$(openssl speed -evp sha1 -bytes 16384 -seconds 2 2>/dev/null | grep -i '^sha1' | tail -n 1)"
  ossl=$(max "$ossl" "$(awk '{ v = $NF; sub(/k$/, "", v); printf "%.0f", v / 1000 }' <<<"$line")")
  c="$(wine "$ZELVN_BIN/sha1bench.exe" cached | tr -d '\r' | awk '$1 == "update_16KiB" { print $2 }')"
  cached=$(max "$cached" "$c")
done
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "CPU SHA extensions in use: $(val cpu_extensions); figures per second of CPU time"
printf '%-44s %8s MB/s\n' "SHA1_Calc, 256 MiB in memory" "$calc" \
  "BCryptHash, 256 MiB in memory (Wine)" "$bcrypt" \
  "SHA1_Update, 16 KiB blocks in cache" "$cached" \
  "openssl speed -evp sha1, 16 KiB (native)" "$ossl" \
  "SHA1_Calc, portable path, 256 MiB" "$portable" \
  "plain read of the 256 MiB (memory ceiling)" "$read"
echo "ratio SHA1_Calc / BCryptHash:                     $(ratio "$calc" "$bcrypt")"
echo "ratio SHA1_Calc 256 MiB / OpenSSL:                $(ratio "$calc" "$ossl")"
echo "ratio SHA1_Update 16 KiB / OpenSSL 16 KiB:        $(ratio "$cached" "$ossl")   (target >= 0.9)"
echo "ratio portable / OpenSSL:                         $(ratio "$portable" "$ossl")"

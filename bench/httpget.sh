#!/usr/bin/env bash
# Download throughput of a 100 MB answer from the loopback test server: HttpStream (the library)
# against a plain InternetOpenUrlW/InternetReadFile loop with a 64 KiB buffer, both under Wine, and
# native curl of the same answer. Target: library >= 0.95 x the plain loop.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
/usr/bin/python3 "$root/testing/httpserver/server.py" "$tmp/port" 120 &
for i in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port" 2>/dev/null) || { echo "server did not start"; exit 1; }
base="http://127.0.0.1:$port"
size=$((100 * 1000 * 1000))
curl -s -X POST "$base/_ctl/route?path=/big&size=$size" >/dev/null
stop() { curl -s "$base/_ctl/quit" >/dev/null; rm -rf "$tmp"; }
trap stop EXIT
rounds=${HTTPBENCH_ROUNDS:-3}
out="$(wine "$ZELVN_BIN/httpbench.exe" "$base/big" "$rounds" | tr -d '\r')" || { echo "httpbench failed: $out"; exit 1; }
val() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
lib=$(val library_MBps); raw=$(val wininet_MBps)
best=0
for r in $(seq "$rounds"); do
  s=$(curl -s -o /dev/null -w '%{speed_download}' "$base/big")
  best=$(awk -v a="$best" -v b="$s" 'BEGIN { print (b + 0 > a + 0) ? b : a }')
done
curlmb=$(awk -v b="$best" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-52s %8s MB/s\n' "HttpStream, 64 KiB reads, 100 MB (Wine)" "$lib" \
  "InternetOpenUrlW + InternetReadFile, 64 KiB (Wine)" "$raw" \
  "curl, same answer (native)" "$curlmb"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "ratio HttpStream / InternetReadFile loop:     $(ratio "$lib" "$raw")   (target >= 0.95)"
echo "ratio HttpStream / curl:                      $(ratio "$lib" "$curlmb")"

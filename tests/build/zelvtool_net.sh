#!/usr/bin/env bash
# zelvtool get: a 3 MB answer written to a file byte for byte, a 404 reported; zelvtool update-check:
# the decision for an "OK", an update and an unreachable server.
set -u
tool="$1"; root="$2"; build="$3"
run() { "$root/scripts/wine-run" "$@"; }
work="$build/sample-net"; rm -rf "$work"; mkdir -p "$work"
/usr/bin/python3 "$root/testing/httpserver/server.py" "$work/port" 60 &
for i in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port") || { echo "server did not start"; exit 1; }
base="http://127.0.0.1:$port"
trap 'curl -s "$base/_ctl/quit" >/dev/null' EXIT
rc=0
curl -s -X POST "$base/_ctl/route?path=/file&size=3000000" >/dev/null
curl -s -o "$work/expected" "$base/file"
run "$tool" get "$base/file" "$(winepath -w "$work/got")" 2>"$work/progress" || { echo "get failed"; rc=1; }
cmp -s "$work/expected" "$work/got" || { echo "downloaded bytes differ"; rc=1; }
grep -q '3000000 bytes, HTTP status 200' "$work/progress" || { echo "no final progress line"; rc=1; }
curl -s -X POST "$base/_ctl/route?path=/gone&status=404" --data-binary 'missing' >/dev/null
run "$tool" get "$base/gone" >/dev/null 2>&1; [ $? -eq 3 ] || { echo "404 not reported"; rc=1; }
check() {  # answer, expected line
  curl -s -X POST "$base/_ctl/route?path=/updates/index.php" --data-binary "$1" >/dev/null
  out="$(run "$tool" update-check --host "127.0.0.1:$port" 2>&1 | tr -d '\r')"
  grep -qF "$2" <<<"$out" || { echo "update-check for '$1': no '$2' in:"; echo "$out"; rc=1; }
}
check 'OK' 'decision: no update'
check $'[dl]\nversion=9.0\nurldownload=http://h/setup.exe\n' 'download: http://h/setup.exe'
check $'[dl]\nurldownload=file:///C:/x.exe\n' 'decision: error'
check 'ERROR: busy %s' 'server text: : busy %s'
out="$(run "$tool" update-check --host 127.0.0.1:1 2>&1 | tr -d '\r')"
grep -q 'could not be reached' <<<"$out" || { echo "unreachable not reported: $out"; rc=1; }
exit $rc

#!/usr/bin/env bash
# A child dies writing to 0x58 under the library's filter; the dump it leaves is read without
# the library: signature, stream directory, exception code, faulting instruction and data address.
set -u
child="$1"; root="$2"; build="$3"
run() { "$root/scripts/wine-run" "$@"; }
work="$build/system-crashdump"; rm -rf "$work"; mkdir -p "$work/tmp"
wtmp="$(winepath -w "$work/tmp")"
flagkey='HKCU\Software\Korvath\Zelvane'
old_error="$(run reg query "$flagkey" /v Error 2>/dev/null | tr -d '\r' | awk '/REG_DWORD/ {print $3}')"
run cmd /c "set TMP=$wtmp&& set TEMP=$wtmp&& $(winepath -w "$child") crash none" >"$work/out" 2>"$work/err"
code=$?
rc=0
[ $code -eq 5 ] || { echo "child exit status $code, expected 5 (0xC0000005)"; rc=1; }
fn=$(tr -d '\r' <"$work/out" | head -n 1)
dump="$work/tmp/Zelvane.dmp"
[ -s "$dump" ] || { echo "no dump in $work/tmp"; ls -la "$work/tmp"; exit 1; }
/usr/bin/python3 "$root/tests/build/minidump_reader.py" "$dump" >"$work/facts" || { cat "$work/facts"; exit 1; }
cat "$work/facts"
grep -qx 'exception code c0000005' "$work/facts" || { echo "wrong exception code"; rc=1; }
grep -qx 'parameter 1 0x58' "$work/facts" || { echo "wrong faulting data address"; rc=1; }
grep -qx 'crashing thread listed yes' "$work/facts" || { echo "crashing thread not in the thread list"; rc=1; }
addr=$(awk '/^exception address/ {print $3}' "$work/facts")
# The faulting instruction lies in the function the child named, within its first bytes.
if [ -n "$fn" ] && [ -n "$addr" ]; then
  off=$(( addr - 0x$fn ))
  [ $off -ge 0 ] && [ $off -lt 64 ] || { echo "address $addr not in the crashing function at 0x$fn"; rc=1; }
else
  echo "missing function [$fn] or address [$addr]"; rc=1
fi
run reg query "$flagkey" /v Error | tr -d '\r' | grep -q '0x1' || { echo "flag Error not set"; rc=1; }
if [ -n "$old_error" ]; then run reg add "$flagkey" /v Error /t REG_DWORD /d "$((old_error))" /f >/dev/null
else run reg delete "$flagkey" /v Error /f >/dev/null 2>&1; fi
exit $rc

#!/usr/bin/env bash
# zelvtool export and import: a round trip of a scratch key, checked with reg.exe and xmllint,
# and a refused import that leaves the key as it was.
set -u
tool="$1"; root="$2"; build="$3"
run() { "$root/scripts/wine-run" "$@"; }
work="$build/sample-settings"; rm -rf "$work"; mkdir -p "$work"
parent='HKCU\Software\Korvath\ZelvaneTest\zelvtool'
run reg delete "$parent" /f >/dev/null 2>&1
run reg add "$parent\\Zelvane\\Sub" /v n /t REG_DWORD /d 42 /f >/dev/null || exit 1
run reg add "$parent\\Zelvane" /v s /d 'a<b>&c' /f >/dev/null || exit 1
f="$work/s.xml"; wf="$(winepath -w "$f")"
rc=0
run "$tool" export "$wf" --key "$parent" || { echo "export failed"; rc=1; }
/usr/bin/xmllint --noout "$f" || rc=1
head -c 2 "$f" | od -An -tx1 | grep -q 'ff fe' || { echo "no UTF-16 LE mark"; rc=1; }
run reg add "$parent\\Zelvane" /v s /d changed /f >/dev/null
run "$tool" import "$wf" --key "$parent" || { echo "import failed"; rc=1; }
run reg query "$parent\\Zelvane" /v s | tr -d '\r' | grep -q 'a<b>&c' || { echo "value not restored"; rc=1; }
run reg query "$parent\\Zelvane\\Sub" /v n | tr -d '\r' | grep -q '0x2a' || { echo "subkey not restored"; rc=1; }
# A file of another format is refused with a message and exit code 1; nothing changes.
printf '<?xml version="1.0"?>\r\n<KEY Name="Zelvane"></KEY>\r\n' >"$work/utf8.xml"
err="$(run "$tool" import "$(winepath -w "$work/utf8.xml")" --key "$parent" 2>&1 >/dev/null)"; code=$?
[ $code -eq 1 ] && echo "$err" | grep -q "not a settings file" || { echo "bad file: exit $code, [$err]"; rc=1; }
run reg query "$parent\\Zelvane" /v s | tr -d '\r' | grep -q 'a<b>&c' || { echo "refused import changed the key"; rc=1; }
err="$(run "$tool" export "$(winepath -w "$work/no/such/dir/x.xml")" --key "$parent" 2>&1 >/dev/null)"; code=$?
[ $code -eq 1 ] && echo "$err" | grep -q "cannot export" || { echo "bad export: exit $code, [$err]"; rc=1; }
run reg delete "$parent" /f >/dev/null 2>&1
exit $rc

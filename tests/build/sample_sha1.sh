#!/usr/bin/env bash
# zelvtool sha1 against the native sha1sum on the same files.
set -u
tool="$1"; root="$2"; build="$3"
work="$build/sample-sha1"
rm -rf "$work"; mkdir -p "$work"
cd "$work"
: >empty
printf 'abc' >abc
printf 'line one\nline two\n' >"with blank.txt"
head -c 1048579 /dev/urandom >random.bin      # a little over one read buffer
head -c 64 /dev/zero >block64
names=(empty abc "with blank.txt" random.bin block64)
want="$(sha1sum "${names[@]}")"
got="$("$root/scripts/wine-run" "$tool" sha1 "${names[@]}")"
rc=0
if [ "$got" != "$want" ]; then
  echo "zelvtool sha1 differs from sha1sum:"; diff <(echo "$want") <(echo "$got"); rc=1
fi
# Standard input, and a name with a backslash (escaped the way sha1sum escapes it).
want_in="$(sha1sum <random.bin)"
got_in="$("$root/scripts/wine-run" "$tool" sha1 <random.bin)"
[ "$got_in" = "$want_in" ] || { echo "stdin: want '$want_in' got '$got_in'"; rc=1; }
want_bs="\\$(sha1sum abc | cut -c1-40)  .\\\\abc"
got_bs="$("$root/scripts/wine-run" "$tool" sha1 '.\abc')"
[ "$got_bs" = "$want_bs" ] || { echo "backslash: want '$want_bs' got '$got_bs'"; rc=1; }
# A missing file: message on stderr, the others still hashed, exit code 1.
got_missing="$("$root/scripts/wine-run" "$tool" sha1 missing abc 2>err.txt)"; mrc=$?
[ $mrc -eq 1 ] || { echo "missing file: exit code $mrc"; rc=1; }
[ "$got_missing" = "$(sha1sum abc)" ] || { echo "missing file: output '$got_missing'"; rc=1; }
grep -q "zelvtool: missing: " err.txt || { echo "missing file: stderr '$(cat err.txt)'"; rc=1; }
[ $rc -eq 0 ] && echo "$got" && cd / && rm -rf "$work"
exit $rc

#!/usr/bin/env bash
# zelvtool register, check-registration and unregister for a home folder with blanks: the command
# is written with the program path quoted, checks answer by exit code, and after removal reg.exe
# exports of the touched keys equal those taken before registration.
set -u
tool="$1"; root="$2"; build="$3"
run() { "$root/scripts/wine-run" "$@"; }
work="$build/system-registration"; rm -rf "$work"; mkdir -p "$work"
home='C:\Program Files\Zelvane Reg Test'
keys=('HKCU\Software\Classes\Drive' 'HKCU\Software\Classes\Directory')
export_all() {   # $1: tag
  local i=0 k
  for k in "${keys[@]}"; do
    f="$work/$1.$i.reg"
    run reg export "$k" "$(winepath -w "$f")" /y >/dev/null 2>&1 || echo missing >"$f"
    i=$((i+1))
  done
}
expect() {   # exit code wanted, then the command
  local want=$1; shift
  out="$(run "$tool" "$@" 2>&1)"; code=$?
  [ $code -eq $want ] || { echo "zelvtool $*: exit $code, expected $want [$out]"; rc=1; }
  if [ $want -eq 0 ] || [ "$1" = check-registration ]; then
    [ -z "$out" ] || { echo "zelvtool $* was not quiet: [$out]"; rc=1; }
  fi
}
rc=0
export_all before
expect 1 check-registration "$home"
expect 0 register "$home"
expect 0 check-registration "$home"
want="\"$home\\zelvn64.exe\" /path,\"%L\""
for k in "${keys[@]}"; do
  for verb in 'Open' 'Open with Zelvane'; do
    got="$(run reg query "$k\\shell\\$verb\\command" /ve | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')"
    [ "$got" = "$want" ] || { echo "$k\\shell\\$verb: [$got], expected [$want]"; rc=1; }
  done
done
expect 1 check-registration 'C:\Other Home'
expect 0 register "$home" --no-default
expect 3 check-registration "$home"
expect 0 unregister "$home"
expect 1 check-registration "$home"
expect 2 register
expect 2 register "$home" --bogus
export_all after
for i in 0 1; do
  cmp -s "$work/before.$i.reg" "$work/after.$i.reg" || { echo "${keys[$i]} differs after removal"; diff <(iconv -f utf-16 -t utf-8 "$work/before.$i.reg" 2>/dev/null) <(iconv -f utf-16 -t utf-8 "$work/after.$i.reg" 2>/dev/null); rc=1; }
done
exit $rc

#!/usr/bin/env bash
# Builds the native libFuzzer targets of the settings parsers into OUT (default build/fuzz):
# the library's own sources with a 16-bit wchar_t and the shims of shim/.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-${ZELVN_BUILD:-$root/build}/fuzz}"
mkdir -p "$out/obj"
cxx="${FUZZ_CXX:-clang++}"
flags=(-std=c++17 -g -O1 -fshort-wchar -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
  -fno-sanitize-recover=undefined -I"$here/shim" -I"$root" -include "$here/shim/wide.h"
  -DUNICODE -D_UNICODE -Wno-unused-command-line-argument)
xml=(settings/xmlparse.cpp settings/xmltree.cpp settings/xmlwrite.cpp settings/xmlblocks.cpp
  foundation/ovlist.cpp foundation/ovtree.cpp)
ini=(settings/inifile.cpp settings/iniparser.cpp)
common=(testing/fuzz/shim/wide.cpp testing/fuzz/shim/stubs.cpp)
objs() {
  local s o list=()
  for s in "$@"; do
    o="$out/obj/$(echo "$s" | tr / _).o"
    if [ ! -e "$o" ] || [ "$root/$s" -nt "$o" ] || [ -n "$(find "$root/settings" "$root/foundation" "$here" -name '*.h' -newer "$o" -print -quit)" ]; then
      "$cxx" "${flags[@]}" -c "$root/$s" -o "$o"
    fi
    list+=("$o")
  done
  echo "${list[@]}"
}
x=$(objs "${xml[@]}" "${common[@]}" testing/fuzz/fuzz_xml.cpp)
"$cxx" "${flags[@]}" $x -o "$out/fuzz_xml"
i=$(objs "${ini[@]}" "${common[@]}" testing/fuzz/fuzz_ini.cpp)
"$cxx" "${flags[@]}" $i -o "$out/fuzz_ini"

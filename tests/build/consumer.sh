#!/usr/bin/env bash
# Installs the build into a folder of the build tree, builds a tiny consumer against the installed
# package with the same toolchain, and runs it under Wine.
set -eu
build="$1"; src="$2"; root="$3"
work="$build/consumer-test"
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work.install.log" 2>&1 || { cat "$work.install.log"; exit 1; }
for f in include/zelvn64.h include/foundation/sha1.h lib/libzelvn64.dll.a bin/zelvn64.dll \
         lib/cmake/zelvn64/zelvn64Config.cmake lib/cmake/zelvn64/zelvn64Targets.cmake; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release >"$work.configure.log" 2>&1 ||
  { cat "$work.configure.log"; exit 1; }
cmake --build "$work/build" >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }
cp "$work/prefix/bin/zelvn64.dll" "$work/build/"
out="$("$root/scripts/wine-run" "$work/build/consumer.exe" | tr -d '\r')"
echo "$out"
expect="Zelvane 8.0 sha1(abc)=A9993E364706816ABA3E25717850C26C9CD0D89D trim=ok"
[ "$out" = "$expect" ] || { echo "expected: $expect"; exit 1; }
rm -rf "$work" "$work".*.log

#!/usr/bin/env bash
# Builds a libFuzzer target for each of the library's own decoders natively with clang
# (address and undefined-behaviour sanitizers) and runs each for SECONDS seconds, seeded with the
# fixtures of its format. Any crash, leak, sanitizer report or timeout fails.
# usage: run.sh SOURCE_ROOT WORK_FOLDER SECONDS
set -u
root="$1"; work="$2"; seconds="${3:-20}"
mkdir -p "$work"
cxx="$(command -v clang++ || true)"
[ -n "$cxx" ] || { echo "clang++ is missing"; exit 1; }
fail=0
for spec in tga:DecodeTga pcx:DecodePcx wbmp:DecodeWbmp; do
  ext="${spec%%:*}"; fn="${spec#*:}"
  bin="$work/fuzz_$ext"
  srcs=("$root/tests/images/fuzz/fuzz_decoder.cpp" "$root/images/rawimage.cpp" "$root/images/${ext}decoder.cpp")
  # Rebuilt only when a source is newer than the program.
  stale=0; [ -x "$bin" ] || stale=1
  for s in "${srcs[@]}"; do [ "$s" -nt "$bin" ] && stale=1; done
  if [ $stale -eq 1 ]; then
    "$cxx" -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -DFUZZ_DECODER="$fn" -I"$root" "${srcs[@]}" -o "$bin" || { echo "building $bin failed"; fail=1; continue; }
  fi
  corpus="$work/corpus_$ext"; mkdir -p "$corpus"
  cp "$root"/tests/images/fixtures/*."$ext" "$corpus"/ 2>/dev/null
  log="$work/fuzz_$ext.log"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$bin" "$corpus" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 >"$log" 2>&1; then
    echo "$ext: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in ${seconds} s, clean"
  else
    echo "$ext: FAILED"; tail -n 40 "$log"; fail=1
  fi
done
exit $fail

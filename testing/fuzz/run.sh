#!/usr/bin/env bash
# Runs one native fuzz target for a fixed time: testing/fuzz/run.sh xml|ini SECONDS.
# Starts from the mutation test's seed documents (written once by zelvn_mutate under Wine) and
# keeps what it finds in build/fuzz/corpus-NAME for the next run. A finding is kept as
# build/fuzz/NAME-crash-... (replay: build/fuzz/fuzz_NAME FILE); the run then fails.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
: "${ZELVN_BUILD:=$root/build}"
t="${1:?xml or ini}"; secs="${2:-30}"
dir="$ZELVN_BUILD/fuzz"
bin="$dir/fuzz_$t"
[ -x "$bin" ] || { echo "no $bin: build first (scripts/test builds it)"; exit 1; }
seeds="$dir/seeds/$t"
if [ ! -d "$seeds" ]; then
  mkdir -p "$dir/seeds"
  . "$root/scripts/wine-env.sh"
  "$root/scripts/wine-run" "$ZELVN_BUILD/bin/zelvn_mutate.exe" seeds "$(winepath -w "$dir/seeds")" || exit 1
fi
# Findings of earlier runs stay until they pass (a failed test runs once more, and a fresh
# run might not meet the same input again).
for f in "$dir/$t"-crash-* "$dir/$t"-leak-* "$dir/$t"-timeout-* "$dir/$t"-oom-*; do
  [ -e "$f" ] || continue
  "$bin" "$f" >"$dir/$t.replay.log" 2>&1 || { echo "still failing: $f"; tail -n 40 "$dir/$t.replay.log"; exit 1; }
done
corpus="$dir/corpus-$t"
mkdir -p "$corpus"
log="$dir/$t.log"
"$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$dir/$t-" "$corpus" "$seeds" >"$log" 2>&1
rc=$?
grep -E '^stat::(number_of_executed_units|new_units_added)|^Done ' "$log"
echo "$t: ran ${secs} s, corpus $(ls "$corpus" | wc -l) inputs, exit $rc"
[ $rc -ne 0 ] && { grep -vE '^#[0-9]+' "$log" | tail -n 60; ls "$dir"/"$t"-* 2>/dev/null; }
exit $rc

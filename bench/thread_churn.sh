#!/usr/bin/env bash
# 64 worker objects created, run, cancelled and destroyed in rounds from a thread that owns a
# window, for 20 s; then bare CreateThread workers with the same hand-shake, for 20 s: time per
# worker and the ratio. A minute without a finished round is a deadlock; a slow machine only
# does fewer rounds. Arguments: [workers] [seconds per side].
# Needs ZELVN_BIN and a running Wine session (scripts/bench thread_churn).
set -u
: "${ZELVN_BIN:?run through scripts/bench}"
watchdog="$(cd "$(dirname "$0")/../scripts" && pwd)/watchdog"
cd "$ZELVN_BIN" || exit 1
start=$(date +%s)
"$watchdog" 60 900 wine zelvn_thread_churn.exe "${1:-64}" "${2:-20}"
rc=$?
echo "wall time $(( $(date +%s) - start )) s, exit code $rc"
exit $rc

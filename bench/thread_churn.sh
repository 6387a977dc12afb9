#!/usr/bin/env bash
# 64 worker objects x 1000 rounds: created, run, cancelled and destroyed with waits from a thread
# that owns a window; bare CreateThread workers with the same hand-shake are the peer.
# Arguments: [workers] [rounds]. Needs ZELVN_BIN and a running Wine session (scripts/bench thread_churn).
set -u
: "${ZELVN_BIN:?run through scripts/bench}"
cd "$ZELVN_BIN" || exit 1
start=$(date +%s)
timeout 1800 wine zelvn_thread_churn.exe "${1:-64}" "${2:-1000}"
rc=$?
echo "wall time $(( $(date +%s) - start )) s, exit code $rc"
[ $rc -eq 124 ] && echo "DEADLOCK or too slow: stopped after 1800 s"
exit $rc

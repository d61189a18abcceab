#!/usr/bin/env bash
# What a user feels, three runs in a row (or as many as asked), each with the
# machine's load at its start and end: the stock query window against a real
# data service of one process, quiet and while four clerks write orders.
#   bench/feel/run_feel.sh [build-folder] [runs]     (default: ./build of this tree, 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-3}
for run in $(seq 1 "$runs"); do
  echo "=== run $run of $runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
  QT_QPA_PLATFORM=offscreen "$build/bin/bench_feel" 2> >(grep -v XDG_RUNTIME_DIR >&2)
  echo
done

#!/usr/bin/env bash
# The whole data-road benchmark in one run: PostgreSQL's pgbench -S, the
# transport against plain asio, then the data service's point queries beside
# the pgbench figures and the large results stage by stage.
#   bench/road/run_road.sh [build-folder]     (default: ./build of this tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at start"
pg=$("$here/pgbench.sh" 5 || echo "")
echo "pgbench -S (tps, median of 3): ${pg:-not available}"
echo
"$build/bin/bench_remotedata"
echo
"$build/bin/bench_road" ${pg:+--pgbench "$pg"}
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"

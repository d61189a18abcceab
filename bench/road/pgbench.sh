#!/usr/bin/env bash
# PostgreSQL's select-only benchmark (pgbench -S) on this machine, for the
# side-by-side table of bench_road: installs Debian's postgresql package when
# it is missing, starts a private server in a temporary folder on a free
# port, runs pgbench -S for 1, 8 and 32 clients (median of 3 runs each) and
# removes everything again. Prints one line: 1=tps,8=tps,32=tps
#   bench/road/pgbench.sh [seconds-per-run]
set -euo pipefail
seconds=${1:-5}

if ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends postgresql postgresql-contrib >&2
fi
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

# The server refuses to run as root: it then runs as the package's account.
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi

dir=$(mktemp -d /tmp/corva-pgbench-XXXXXX)
chmod 755 "$dir"
if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cleanup() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

"${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U bench >/dev/null
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=100 -c fsync=off" start >/dev/null
"${as[@]}" "$bin/pgbench" -h 127.0.0.1 -p "$port" -U bench -i -s 10 -q postgres >/dev/null 2>&1

out=()
for clients in 1 8 32; do
  runs=()
  for run in 1 2 3; do
    tps=$("${as[@]}" "$bin/pgbench" -h 127.0.0.1 -p "$port" -U bench -S -c "$clients" -j "$clients" -T "$seconds" postgres 2>/dev/null |
      sed -n 's/^tps = \([0-9.]*\).*/\1/p' | head -1)
    runs+=("$tps")
  done
  median=$(printf '%s\n' "${runs[@]}" | sort -g | sed -n 2p)
  out+=("$clients=$median")
done
(IFS=,; echo "${out[*]}")

#!/usr/bin/env bash
# The server programs pg_cluster takes: the major that made the cluster while it is installed,
# else the newest major installed, whatever its number; never a folder without pg_ctl.
#   pg_cluster_bindir.sh PG_CLUSTER
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

major() { mkdir -p "$work/lib/$1/bin" && printf '#!/bin/sh\nexit 3\n' >"$work/lib/$1/bin/pg_ctl" && chmod +x "$work/lib/$1/bin/pg_ctl"; }
bindir() { VELTO_PG_LIB=$work/lib bash "$script" bindir "$1" 2>&1; }
failures=0
expect() {
    local got
    got=$(bindir "$2") || true
    if [ "$got" != "$3" ]; then
        echo "FAIL: $1: got '$got', expected '$3'"
        failures=$((failures + 1))
    fi
}

major 15
major 17
mkdir -p "$work/lib/9/bin" "$work/lib/18/bin" # a major without its server programs
mkdir -p "$work/nuevo" "$work/viejo/data"
echo 15 >"$work/viejo/data/PG_VERSION"
expect "a new cluster takes the newest installed" "$work/nuevo" "$work/lib/17/bin"
expect "a cluster keeps the major that made it" "$work/viejo" "$work/lib/15/bin"
echo 16 >"$work/viejo/data/PG_VERSION"
expect "its major gone: the newest installed" "$work/viejo" "$work/lib/17/bin"

rm -rf "$work/lib/15" "$work/lib/17"
if out=$(bindir "$work/nuevo"); then
    echo "FAIL: no server installed, yet: $out"
    failures=$((failures + 1))
elif [[ $out != *"no PostgreSQL server is installed"* ]]; then
    echo "FAIL: no server installed, said: $out"
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] || exit 1
echo "pg_cluster bindir: ok"

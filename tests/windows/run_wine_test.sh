#!/usr/bin/env bash
# Runs one Windows test program under wine with its output in files of its own, then prints them
# (TAP, then anything else the program wrote) and exits with the program's status. A process the
# test leaves behind (a module it started, a wine service started on first use) then holds
# those files, never CTest's output pipe, so CTest sees the test end when the program ends.
# Usage: run_wine_test.sh <wine loader> <test.exe> [test arguments...]
set -uo pipefail
wine=$1
exe=$2
shift 2
out=$(mktemp "${TMPDIR:-/tmp}/velto-wine-test.XXXXXX")
trap 'rm -f "$out" "$out.log"' EXIT
# Qt Test's plain text is lost on a pipe or a file under wine; TAP to a file comes through.
"$wine" "$exe" -o "Z:${out//\//\\},tap" "$@" </dev/null >"$out.log" 2>&1
status=$?
cat "$out" "$out.log"
exit "$status"

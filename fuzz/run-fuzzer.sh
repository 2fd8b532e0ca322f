#!/usr/bin/env bash
# Runs a fuzz target from its seed folders. New inputs go to a fresh working folder, never into
# the repository; a failing input is written there too.
# Usage: run-fuzzer.sh TARGET WORK_DIR [libFuzzer options...] SEED_DIR...
set -euo pipefail
target=$1 work=$2
shift 2
options=() seeds=()
for arg in "$@"; do
    if [[ $arg == -* ]]; then options+=("$arg"); else seeds+=("$arg"); fi
done
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$target" -artifact_prefix="$work/" -print_final_stats=1 "${options[@]}" "$work/corpus" \
    "${seeds[@]}"

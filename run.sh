#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
extra_packages=()
source scripts/setup.sh
exec build/src/app/velmora "$@"

#!/usr/bin/env bash
# A step of a list's motion: with 210 rows against the same list with ten.
set -euo pipefail
cd "$(dirname "$0")/.."
build/bin/list-scroll-bench

#!/usr/bin/env bash
# A step of a list's motion: with 210 rows against the same list with ten. The long list's may
# cost at most 1.2 × the short one's, and an eighth of a 60 Hz frame.
set -euo pipefail
cd "$(dirname "$0")/.."
"${VEMLA_BIN:-build/bin}/list-scroll-bench"

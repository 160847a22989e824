#!/usr/bin/env bash
# The benchmark from a fresh clone: installs what is missing, builds, and
# runs zeb-bench at 1, 10, 50 and 200 operators (or with the arguments given,
# e.g. bench/run.sh --operators=10 --repeat=3). See docs/performance.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
bench="${ZEB_BUILD:-$root/build}/bench/zeb-bench"
if (($#)); then
  exec "$bench" "$@"
fi
for operators in 1 10 50; do
  "$bench" --operators="$operators" --repeat=3
  echo
done
# About 4 million items: shows that the ratios and the memory do not grow
# with the size. One run, and no program copies (measured above).
"$bench" --operators=200 --repeat=1 --program-mb=0

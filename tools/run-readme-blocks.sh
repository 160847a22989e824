#!/usr/bin/env bash
# Runs every command block of README.md as a reader pastes it: from the
# project root, line after line, each block in a fresh shell. A block
# passes when every line succeeds and the shell is back in the root.
# The commands that set up a machine and then run for long (the demo, the
# whole test run, the benchmark) are only checked: present, executable,
# valid shell. The blocks run with a private temporary and system folder,
# so the installer leaves nothing on the machine.
# With --build=DIR (as CTest runs it), a build elsewhere than build/ is
# skipped with status 77: the README's commands use build/.
# Exit status 0 when all blocks pass, 1 otherwise.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --build=* ]]; then
  build=$(cd "${1#--build=}" && pwd -P)
  if [ "$build" != "$(cd "$root" && pwd -P)/build" ]; then
    echo "skipped: the README's commands use build/, this build is $build"
    exit 77
  fi
fi
readme=$root/README.md
long_running=(tools/demo.sh tools/run-tests.sh bench/run.sh)

# Prints each block, its lines followed by a NUL: indented blocks (four
# spaces after an empty line) and fenced ones.
extract_blocks() {
  awk '
    function flush() { if (block != "") printf "%s%c", block, 0; block = "" }
    /^```/ { if (fenced) { fenced = 0; flush() } else { flush(); fenced = 1 } ; previous = ""; next }
    fenced { block = block $0 "\n"; next }
    /^    / && (block != "" || previous == "") { block = block substr($0, 5) "\n"; previous = $0; next }
    /^[[:space:]]*$/ { if (block != "") block = block "\n"; previous = ""; next }
    { flush(); previous = $0 }
    END { flush() }
  ' "$readme"
}

is_long_running() {
  local command
  for command in "${long_running[@]}"; do [ "$1" = "$command" ] && return 0; done
  return 1
}

# The long-running commands: the script is there and would start.
check_long_running() {
  [ -x "$root/$1" ] && bash -n "$root/$1"
}

run_block() {
  local block=$1 scratch
  scratch=$(mktemp -d)
  (
    cd "$root" &&
      TMPDIR=$scratch ZEB_SYSTEM_DIR=$scratch/system bash -euo pipefail -c "$block"$'\n''[ "$PWD" = "'"$root"'" ] || { echo "the block leaves the shell in $PWD" >&2; exit 1; }'
  )
  local status=$?
  rm -rf "$scratch"
  return $status
}

failures=0
count=0
while IFS= read -r -d '' block; do
  block=$(printf '%s' "$block" | sed -e '/./,$!d')  # without leading empty lines
  count=$((count + 1))
  first=$(printf '%s\n' "$block" | head -n 1)
  echo "--- block $count: $first"
  if [ "$(printf '%s\n' "$block" | grep -c .)" -eq 1 ] && is_long_running "$first"; then
    if check_long_running "$first"; then echo "checked (long-running, not run)"; continue; fi
  elif run_block "$block"; then
    echo "passed"
    continue
  fi
  echo "FAILED: block $count" >&2
  failures=$((failures + 1))
done < <(extract_blocks)

if ((count == 0)); then
  echo "no command blocks found in $readme" >&2
  exit 1
fi
echo "$count blocks, $failures failed"
((failures == 0))

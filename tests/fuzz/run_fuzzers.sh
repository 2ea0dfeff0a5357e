#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, starting from its seed corpus in corpus/<target>/.
# Usage: run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]   (every target when none is named)
# The corpus is copied to a scratch folder first, so the inputs the fuzzer adds never land in the
# committed one. A target that crashes, hangs past 10 s on one input, leaks or runs out of memory
# fails the run; its input is kept in BUILD_DIR/fuzz-artifacts/<target>/ and the end of its log
# is shown. Every target runs even after one has failed, and the status is 1 if any failed.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(fuzz_readers fuzz_dialogue fuzz_market_folder fuzz_tree fuzz_command_line)

# The longest input each target is given: a sales line or field, a typed session, a command line,
# a market folder and a sequence of tree operations.
max_len_of() {
  case "$1" in
    fuzz_readers) echo 1024 ;;
    fuzz_dialogue) echo 1024 ;;
    fuzz_command_line) echo 1024 ;;
    *) echo 4096 ;;
  esac
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/stockmarket-fuzz-corpus-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=()
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "$target: no fuzz target at $binary" >&2
    failed+=("$target")
    continue
  fi
  corpus="$scratch/$target"
  mkdir -p "$corpus" "$build/fuzz-artifacts/$target" "$build/fuzz-logs"
  cp -R "$here/corpus/$target/." "$corpus/"
  log="$build/fuzz-logs/$target.log"
  options=(-max_total_time="$seconds" -max_len="$(max_len_of "$target")" -rss_limit_mb=2048
           -timeout=10 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target/")
  [ -f "$here/$target.dict" ] && options+=(-dict="$here/$target.dict")
  echo "== $target: ${seconds} s from $(ls "$corpus" | wc -l) seed inputs (log: $log)"
  if "$binary" "${options[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
  else
    echo "== $target FAILED (status $?); the end of its log:" >&2
    tail -n 60 "$log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}; inputs in $build/fuzz-artifacts/" >&2
  exit 1
fi
echo "fuzzing passed: ${targets[*]}"

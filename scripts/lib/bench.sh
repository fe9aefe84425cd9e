# shellcheck shell=bash
# The frame of every whole-run timing (scripts/bench_*): the build to time, a
# work folder, hyperfine runs, their medians and the peak memory of a run.
# A timing script sources it and calls, in this order:
#
#   bench_build "${1:-}" TARGET...  the build folder to time: the script's
#       argument as it is, or else build-bench/ of the clone, configured for
#       release and with TARGET... built. Sets bin (the tools), programs (the
#       bench/ programs, which also write inputs) and work, the current
#       directory from then on, removed at the end.
#   bench_time HYPERFINE_OPTION... COMMAND...
#       times the commands (strings, as hyperfine takes them) into times.json.
#   bench_report <<'PY' ... PY
#       runs the Python text with `median`, each timed command's median in
#       seconds keyed by the command without the $bin/ and $work/ folders
#       ("grafout P16 /Q /F"), and `sys.argv[1:]`, bench_report's arguments.
#   bench_peak COMMAND ARG...   the peak memory of one run in KiB.
#   bench_peaks COMMAND_STRING...
#       a "peak memory" list: each string split at blanks and run once.
#   bench_on_exit TEXT          more clean-up at the end (a process to stop).

set -euo pipefail

bench_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench_cleanup=()
trap 'for c in "${bench_cleanup[@]}"; do eval "$c" || true; done' EXIT

bench_on_exit() { bench_cleanup=("$1" "${bench_cleanup[@]}"); }

bench_build() {
  local given=$1
  shift
  "$bench_top/scripts/setup" bench
  if [ -n "$given" ]; then
    build=$(cd "$given" && pwd)
  else
    build=$bench_top/build-bench
    cmake -S "$bench_top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGEOS_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
  fi
  bin=$build/bin
  programs=$build/bench
  work=$(mktemp -d)
  bench_on_exit "rm -rf '$work'"
  cd "$work"
}

bench_time() {
  if ! hyperfine --export-json "$work/times.json" --output=null "$@" >"$work/hyperfine.log" 2>&1; then
    cat "$work/hyperfine.log" >&2
    return 1
  fi
}

# shellcheck disable=SC2120  # the arguments are the Python's, if any
bench_report() {
  local prelude="
import json, sys
median = {r['command'].replace('$bin/', '').replace('$work/', ''): r['median']
          for r in json.load(open('$work/times.json'))['results']}
"
  python3 -c "$prelude$(cat)" "$@"
}

bench_peak() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

bench_peaks() {
  echo "peak memory (max RSS):"
  local c width=0
  for c in "$@"; do c=${c//$bin\//}; [ ${#c} -le "$width" ] || width=${#c}; done
  for c in "$@"; do
    # shellcheck disable=SC2086  # the command string is split at blanks
    printf '  %-*s %7s KiB\n' "$width" "${c//$bin\//}" "$(bench_peak $c)"
  done
}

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
#
# A comparison timed in rounds that take turns (so that a change in the
# machine's load falls on all its commands):
#   bench_round NAME ROUND HYPERFINE_OPTION... COMMAND...
#       one round into NAME.ROUND.json in the work folder.
#   bench_compare TITLE NAME OURS PEER LABEL_OURS LABEL_PEER
#       over every round of NAME: the ratio of the medians of commands OURS
#       and PEER (their places in the round, from 0) with its lowest and
#       highest value over the rounds, then median, minimum and maximum of
#       every run of each.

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

bench_round() {
  local name=$1 round=$2
  shift 2
  if ! hyperfine --export-json "$work/$name.$round.json" "$@" >"$work/hyperfine.log" 2>&1; then
    cat "$work/hyperfine.log" >&2
    return 1
  fi
}

bench_compare() {
  python3 - "$work" "$@" <<'PY'
import glob, json, statistics, sys
work, title, name, ours, peer, label_ours, label_peer = sys.argv[1:]
ours, peer = int(ours), int(peer)
runs = [json.load(open(p))["results"] for p in sorted(glob.glob(f"{work}/{name}.*.json"))]
t = {i: [x for res in runs for x in res[i]["times"]] for i in (ours, peer)}
per_round = [res[ours]["median"] / res[peer]["median"] for res in runs]
print(f"{title}: {statistics.median(t[ours]) / statistics.median(t[peer]):.3f}"
      f"  (rounds {min(per_round):.3f} to {max(per_round):.3f}; {len(runs)} rounds)")
width = max(len(label_ours), len(label_peer))
for i, label in ((ours, label_ours), (peer, label_peer)):
    print(f"  {label:<{width}}  median {statistics.median(t[i]) * 1e3:8.3f} ms"
          f"  min {min(t[i]) * 1e3:8.3f}  max {max(t[i]) * 1e3:8.3f}")
PY
}

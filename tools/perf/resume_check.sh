#!/usr/bin/env bash
# Kill-and-resume check over the speed comparison's corpus: each case runs
# once straight through, then once with a checkpoint at every replicate and
# every island tree, killed (SIGKILL) at three random moments and resumed
# each time; the resumed run must print the same transcript (but the
# run-time line and the line saying it was resumed) and write the same
# files. Run it after a change that adds state carried from one replicate
# or island tree to the next: that state belongs in the checkpoint.
#
# Usage: tools/perf/resume_check.sh BUILD [CASE...]
#   BUILD  a build directory holding morvakine
#   CASE   corpus cases (default: every case of PERF_WORK/corpus)
# PERF_WORK (default /tmp/perf-compare) holds the corpus that compare.sh
# makes; RESUME_ARGS adds options to every run (such as "--hits 3",
# "--ratchet 2" or "--independent-replicates --jobs 2"). Exit status 0 when every case matches, 1 otherwise.
set -uo pipefail
program=$(cd "$1" && pwd)/morvakine
shift
work=${PERF_WORK:-/tmp/perf-compare}
cases=("$@")
read -r -a extra <<<"${RESUME_ARGS:-}"
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$work"/corpus/*.nex; do cases+=("$(basename "$f" .nex)"); done
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for c in "${cases[@]}"; do
  d=$scratch/$c
  mkdir -p "$d/plain" "$d/killed"
  cp "$work/corpus/$c.nex" "$d/plain/"
  cp "$work/corpus/$c.nex" "$d/killed/"
  start=$(date +%s.%N)
  (cd "$d/plain" && "$program" --reps 12 "${extra[@]}" "$c.nex" >out 2>err)
  took=$(echo "$(date +%s.%N) - $start" | bc)
  cd "$d/killed" || exit 1
  for i in 1 2 3 4; do
    args=(--checkpoint run.ckpt)
    [ -f run.ckpt ] && args=(--resume run.ckpt)
    "$program" --reps 12 "${extra[@]}" "${args[@]}" --checkpoint-interval 1e-9 "$c.nex" >out 2>err &
    pid=$!
    if [ $i -lt 4 ]; then
      sleep "$(python3 -c "import random; print(round(random.uniform(0.05, $took * 0.8), 3))")"
      kill -KILL $pid 2>/dev/null
    fi
    wait $pid 2>/dev/null
  done
  result=same
  diff <(grep -v "Run-time\|Resumed from the checkpoint" out) <(grep -v "Run-time" ../plain/out) \
    >/dev/null || result="transcript differs"
  for f in ../plain/*.nex; do
    b=$(basename "$f")
    [ "$b" = "$c.nex" ] || cmp -s "$f" "$b" || result="$result; $b differs"
  done
  [ "$result" = same ] || status=1
  printf '%-16s %8.2f s  %s  %s\n' "$c" "$took" "$result" "$(grep -o 'Resumed.*replicate[s]* [0-9]*' out)"
done
exit $status

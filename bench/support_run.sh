#!/usr/bin/env bash
# What clade support costs on the 40-species graptolite set: the run alone,
# then with --bootstrap N and with --jackknife N, each on J worker processes,
# with its wall time (seconds) and the support file's clades of more than
# half of the pseudo-replicates.
#
# Usage: bench/support_run.sh PROGRAM [N [JOBS]]   (N 16, JOBS 4)
# Prints the machine load and a Markdown table, one row per run.
set -euo pipefail
main() {
  here=$(cd "$(dirname "$0")/.." && pwd)
  program=$(realpath "$1")
  n=${2:-16}
  jobs=${3:-4}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$here/examples/graptolites40.nex" "$work/"
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc), jobs: $jobs"
  echo
  echo "| run | wall s | pseudo-replicates | clades above 50 % |"
  echo "|---|---:|---:|---:|"
  for options in "" "--bootstrap $n" "--jackknife $n"; do
    rm -f "$work"/graptolites40_*
    local start end
    start=$(date +%s.%N)
    # shellcheck disable=SC2086
    local extra=""
    [ -n "$options" ] && extra="--jobs $jobs"
    # shellcheck disable=SC2086
    (cd "$work" && "$program" --quiet --seed 5 $extra $options graptolites40.nex \
      >run.log 2>&1) || { echo "the run with '$options' failed" >&2; cat "$work/run.log" >&2; exit 1; }
    end=$(date +%s.%N)
    local clades="" done=""
    if [ -n "$options" ]; then
      clades=$(awk -F'\t' '/^\tpercent\ttaxa$/ { on = 1; next } on && NF < 3 { on = 0 }
        on && $2 + 0 > 50 { k++ } END { print k + 0 }' "$work/graptolites40_support_MorvaKine.nex")
      done=$(grep -o '[0-9]* of [0-9]* pseudo-replicates searched' "$work/run.log" | cut -d' ' -f1)
    fi
    printf '| %s | %.1f | %s | %s |\n' "${options:-search alone}" "$(echo "$end - $start" | bc)" \
      "$done" "$clades"
  done
}
main "$@"

#!/usr/bin/env bash
# Runs every published data set of the real-data folder through a default
# search with a fixed seed and prints a markdown table: read or not (and why
# not), taxa, characters, run time, best debt and peak memory.
#
#   tools/realdata/run_table.sh [program] [work folder] [parallel runs] [cap in seconds]
#
# Defaults: build-realdata/morvakine of this repository (built Release when
# missing), a fresh folder under /tmp, 10 runs at a time, 600 s per file.
# Each file is copied into its own folder with "BEGIN MORVAKINE; SEED=1; END;"
# appended, and the file name and the answer y are typed at the prompts.
# Standard output is line-buffered (stdbuf) so that a run stopped at the cap
# keeps its transcript up to the last line printed.
# The run's transcript, memory figures and tree files stay in the work folder;
# the table is printed and kept as table.md there.
# MORVAKINE_REAL_DATA points at another data folder; MORVAKINE_TABLE_ONLY=1
# makes the table again from the runs already in the work folder.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=${1:-$repo/build-realdata/morvakine}
work=${2:-$(mktemp -d /tmp/morvakine-realdata.XXXXXX)}
jobs=${3:-10}
cap=${4:-600}
data=${MORVAKINE_REAL_DATA:-$repo/datasets}

if [[ ! -x $program ]]; then
  cmake -S "$repo" -B "$repo/build-realdata" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$repo/build-realdata" -j8 --target morvakine >/dev/null
  program=$repo/build-realdata/morvakine
fi
program=$(realpath "$program")
mkdir -p "$work"
work=$(realpath "$work")

# One run: <program> <cap> <work> <data file>. Leaves out.txt (transcript),
# time.txt (GNU time's report) and the written files in <work>/<name>/.
run_one() {
  local program=$1 cap=$2 work=$3 file=$4
  local name
  name=$(basename "$file" .nex)
  local dir=$work/$name
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$file" "$dir/$name.nex"
  chmod u+w "$dir/$name.nex"
  printf '\nBEGIN MORVAKINE; SEED=1; END;\n' >>"$dir/$name.nex"
  (cd "$dir" && printf '%s\ny\n' "$name.nex" |
    /usr/bin/time -v -o time.txt timeout "$cap" stdbuf -oL "$program" >out.txt 2>err.txt) || true
}
export -f run_one

files=()
while IFS= read -r f; do files+=("$f"); done < <(
  find "$data" -name '*.nex' | sort)
if [[ ${MORVAKINE_TABLE_ONLY:-0} != 1 ]]; then
  {
    echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
    echo "program: $program ($(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown))"
    echo "runs: $jobs at a time, cap $cap s"
    echo "start: $(date -u '+%F %T UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
  } >"$work/machine.txt"
  printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$program" "$cap" "$work" {}
  echo "end: $(date -u '+%F %T UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/machine.txt"
fi

# Last number that stands before the given words on a transcript line.
last_count() {
  grep -oE "[0-9]+ $2" "$1" | tail -1 | cut -d' ' -f1 || true
}

# Why a transcript ended before the search: its last error or warning line.
why_not() {
  grep -E '\*\*\*|No valid matrix|Error' "$1" | tail -1 |
    sed -E 's/^[[:space:]]*//; s/[[:space:]]+/ /g; s/\|/\\|/g' || true
}

table=$work/table.md
{
  echo "| file | read | taxa | characters | run time (s) | best debt | peak memory (MB) |"
  echo "|---|---|---|---|---|---|---|"
  for f in "${files[@]}"; do
    name=$(basename "$f" .nex)
    dir=$work/$name
    out=$dir/out.txt
    tv=$dir/time.txt
    status=$(sed -nE 's/^[[:space:]]*Exit status: ([0-9]+)/\1/p' "$tv")
    signal=$(sed -nE 's/^[[:space:]]*Command terminated by signal ([0-9]+)/\1/p' "$tv")
    wall=$(sed -nE 's/^[[:space:]]*Elapsed \(wall clock\) time.*: ([0-9:.]+)$/\1/p' "$tv" |
      awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.1f", s }')
    rss=$(sed -nE 's/^[[:space:]]*Maximum resident set size \(kbytes\): ([0-9]+)/\1/p' "$tv" |
      awk '{ printf "%.1f", $1 / 1024 }')
    taxa=$(last_count "$out" taxa)
    chars=$(last_count "$out" "total characters")
    if grep -q 'Beginning Heuristic Search' "$out"; then
      read=yes
    else
      read="no: $(why_not "$out")"
    fi
    debt=$(awk '/^\tIsland\tDebt/ { t = 1; next }
                t && NF >= 5 && $1 ~ /^[0-9]+$/ { if (best == "" || $2 + 0 < best + 0) best = $2 }
                t && NF < 5 { t = 0 }
                END { print best }' "$out")
    time_cell=$wall
    if [[ $status == 124 ]]; then
      time_cell="capped at $cap"
      last=$(grep -E '^AddSeqRep ' "$out" | tail -1 || true)
      if [[ -n $last ]]; then
        rep=$(sed -E 's/^AddSeqRep ([0-9]+) of ([0-9]+).*/\1 of \2/' <<<"$last")
        debt="$(sed -E 's/.*\t([0-9.e+-]+) total debt$/\1/' <<<"$last") (capped: AddSeqRep $rep)"
        # The least debt any tree reached before the cap, as progress lines show.
        seen=$(grep -oE '(tree|cladogram) of length [0-9.e+-]+|optimal trees[[:space:]]+[0-9.e+-]+ total debt' "$out" |
          grep -oE '[0-9.e+-]+( total debt)?$' | sed 's/ total debt//' | sort -g | head -1 || true)
        [[ -n $seen ]] && debt="$debt; least seen $seen"
      fi
    elif [[ -n $signal ]]; then
      time_cell="$wall (killed by signal $signal)"
    elif [[ $status != 0 && $read == yes ]]; then
      time_cell="$wall (exit status $status)"
    fi
    [[ $read == yes ]] || debt="–"
    echo "| $name | $read | ${taxa:-–} | ${chars:-–} | $time_cell | ${debt:-–} | ${rss:-–} |"
  done
  if [[ -f $work/machine.txt ]]; then
    echo
    sed 's/^/    /' "$work/machine.txt"
  fi
} >"$table"
cat "$table"
echo
echo "Runs kept in $work"

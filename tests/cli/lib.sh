# Shared steps of the command-line tests: a scratch folder removed on exit,
# a failure that says what was wrong, and waiting for a line of a running
# program's output.
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_line FILE TEXT: FILE holds a line containing TEXT.
expect_line() {
  grep -qF -- "$2" "$1" || fail "$1 lacks the line '$2'"
}

# wait_for_text FILE TEXT PID: waits (up to 120 s) until FILE holds TEXT;
# fails when the program PID ends first.
wait_for_text() {
  local i
  for ((i = 0; i < 1200; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    kill -0 "$3" 2>/dev/null || fail "the run ended before printing '$2'"
    sleep 0.1
  done
  fail "'$2' was not printed within 120 seconds"
}

# The transcript without its run-time line.
without_run_time() {
  sed -E 's/Total Run-time:.*/Total Run-time: <run time>/' "$1"
}

# in_folder FOLDER INPUT COMMAND...: COMMAND in a fresh FOLDER holding INPUT;
# stdout, stderr and the status in FOLDER.out, FOLDER.err, FOLDER.status.
in_folder() {
  local folder=$scratch/$1 input=$2
  shift 2
  mkdir -p "$folder"
  cp "$input" "$folder/"
  local status=0
  (cd "$folder" && "$@" </dev/null >"$folder.out" 2>"$folder.err") || status=$?
  echo "$status" >"$folder.status"
}

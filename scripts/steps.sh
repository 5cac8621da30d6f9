# How the set-up scripts report their work, sourced by them: each step says
# what it does in one line, its own output goes to a log file, and a failed
# step shows its log (or the part of it that matters) before the script
# stops. While a step runs, its progress shows: on a terminal at the end of
# the step's own line, rewritten every second; elsewhere (a log, CI) as a
# line of its own every minute.

# Seconds between progress lines when the output is not a terminal.
step_heartbeat=${STEP_HEARTBEAT:-60}
step_live=0
[[ -t 1 ]] && step_live=1

# The progress line of the running step: the caller may define
# step_progress <log> to print something better than the elapsed time.
step_progress() { :; }

# Prints the log of a failed step; the caller may redefine it.
step_failure_report() {  # <log>
  echo "---- the last 150 lines of $1 ----"
  tail -n 150 "$1"
}

# Runs <command...> with its output in <log>, saying <what> first and how it
# went after. Status: the command's.
run_step() {  # <log> <what> <command...>
  local log=$1 what=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  local started=$SECONDS next=$((SECONDS + step_heartbeat)) progress pid code=0
  local head="$what (log: $log) ..." quiet=1 columns=${COLUMNS:-0}
  ((step_live && columns == 0)) && columns=$(tput cols 2>/dev/null || echo 100)
  printf '%s' "$head"
  "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    kill -0 "$pid" 2>/dev/null || break
    if ((step_live)); then
      progress=$(step_progress "$log" 2>/dev/null || true)
      local line="$head ${progress:+$progress, }$((SECONDS - started)) s"
      printf '\r\033[K%s' "${line:0:columns-1}"
    elif ((SECONDS >= next)); then
      ((quiet)) && echo
      quiet=0
      progress=$(step_progress "$log" 2>/dev/null || true)
      echo "  ${progress:+$progress, }$((SECONDS - started)) s"
      next=$((SECONDS + step_heartbeat))
    fi
  done
  wait "$pid" || code=$?
  local verdict="done in $((SECONDS - started)) s"
  ((code == 0)) || verdict="FAILED (exit code $code) after $((SECONDS - started)) s"
  if ((step_live)); then
    printf '\r\033[K%s %s\n' "$head" "$verdict"
  elif ((quiet)); then
    echo " $verdict"
  else
    echo "  $verdict"
  fi
  ((code == 0)) || step_failure_report "$log"
  return "$code"
}

# The progress of a CMake build from its log: the last "[ 42%]" it printed.
build_progress() {  # <log>
  local percent
  percent=$(grep -oE '^\[ *[0-9]+%\]' "$1" | tail -n1 | tr -d '[] ')
  [[ -n $percent ]] && echo "built $percent"
}

# A build's failure: the compiler's errors and the lines around them.
build_failure_report() {  # <log>
  if grep -qE 'error|Error' "$1"; then
    echo "---- the errors in $1 ----"
    grep -E -B2 -A8 '(error|Error)' "$1" | head -n 200
  else
    step_failure_report "$1"
  fi
}

# How the set-up scripts report their work, sourced by them: each step says
# what it does in one line, its own output goes to a log file, a long step
# prints a line of progress at least every 20 s, and a failed step shows its
# log (or the part of it that matters) before the script stops.

# Seconds between progress lines of a step that is still running.
step_heartbeat=${STEP_HEARTBEAT:-20}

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
  printf '%s (log: %s) ...' "$what" "$log"
  "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  local quiet=1
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if ((SECONDS >= next)) && kill -0 "$pid" 2>/dev/null; then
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
  if ((quiet)); then echo " $verdict"; else echo "  $verdict"; fi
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

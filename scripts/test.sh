#!/usr/bin/env bash
# Builds and runs every test: debug build with sanitizers, warnings as errors.
# Each step's output goes to a log under build/, shown if the step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
bash scripts/deps.sh test
jobs=$(nproc)

step_failure_report() { build_failure_report "$@"; }
run_step build/ci-configure.log "Configuring the tests (debug, sanitizers, warnings as errors)" \
  cmake --preset ci
step_progress() { build_progress "$@"; }
run_step build/ci-build.log "Building the tests" cmake --build --preset ci -j "$jobs"

# ctest says "Start N: name" as a test starts and "k/total Test #N: name ...
# Passed" as it ends: the progress line counts those and names the tests
# running, with the last word of progress a long test left in
# build/ci/Testing/progress/<name>.
step_progress() {
  local finished failed running
  finished=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$1")
  failed=$(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$1" | grep -cvE ' Passed +[0-9.]+ sec$| Skipped|\(Disabled\)')
  running=$(awk '/^ *Start +[0-9]+: /  { started[$3] = 1 }
                 /^ *[0-9]+\/[0-9]+ Test +#/ { sub(/^.*Test +#[0-9]+: /, ""); done[$1] = 1 }
                 END { for (t in started) if (!(t in done)) printf "%s ", t }' "$1")
  local name described=()
  for name in $running; do
    if [[ -s build/ci/Testing/progress/$name ]]; then
      described+=("$name ($(tail -n1 "build/ci/Testing/progress/$name"))")
    else
      described+=("$name")
    fi
  done
  echo "$finished of $total tests done, $failed failed; running: ${described[*]}"
}
# A failure: the failed tests with their output, then ctest's summary.
step_failure_report() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = $0 !~ / Passed +[0-9.]+ sec$/ }
       /^ *Start +[0-9]+: /        { show = 0 }
       /tests passed, /            { show = 1 }
       show' "$1"
}
total=$(ctest --preset ci -N | sed -n 's/^Total Tests: //p')
rm -f build/ci/Testing/progress/*
run_step build/ci-test.log "Running $total tests" ctest --preset ci -j "$jobs"
sed -n '/tests passed, /,$p' build/ci-test.log

#!/usr/bin/env bash
# Builds the game as a web page with Debian's Emscripten (the "web" preset)
# into build/web/site/ (index.html, climber.js, climber.wasm: any static file
# server serves them) and serves it on 127.0.0.1, printing the address.
# Each step's output goes to a log under build/, shown if the step fails.
# Usage: scripts/web.sh [--build-only] [--port N]   (port 8000 unless told)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

build_only=0
port=8000
while (($#)); do
  case $1 in
    --build-only) build_only=1 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "usage: $0 [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/deps.sh web
step_failure_report() { build_failure_report "$@"; }
run_step build/web-configure.log "Configuring the web page (Emscripten, release)" cmake --preset web
step_progress() { build_progress "$@"; }
run_step build/web-build.log "Building the web page" cmake --build --preset web -j "$(nproc)"

site=build/web/site
kib() { echo "$(( ($1 + 512) / 1024 )) KiB"; }
wasm=$(stat -c %s "$site/climber.wasm") js=$(stat -c %s "$site/climber.js")
zipped=$(( $(gzip -9c "$site/climber.wasm" | wc -c) + $(gzip -9c "$site/climber.js" | wc -c) ))
echo "The page: $site/ (climber.wasm $(kib "$wasm"), climber.js $(kib "$js"); $(kib "$zipped") gzipped)"
((build_only)) && exit 0

echo "Serving it at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"

#!/usr/bin/env bash
# Runs a Windows program of a game's build under Wine, for ctest and for
# GoogleTest's test lists: the toolchain file makes it the build's
# emulator where Wine is installed. The program's console writes CR LF line
# ends, which ctest would keep in the tests' names and output: they become
# LF. Wine's "fixme" lines are left out unless WINEDEBUG says otherwise.
#   run_under_wine.sh <program.exe> [argument...]
set -o pipefail
export WINEDEBUG=${WINEDEBUG:-fixme-all}
wine "$@" | tr -d '\r'

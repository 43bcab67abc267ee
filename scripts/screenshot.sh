#!/usr/bin/env bash
# Pictures for looking at (build first: scripts/run.sh or test-all.sh).
#   scripts/screenshot.sh [OUT.png] [SECONDS]   starts vrx under Xvfb beside the simulated demo
#                                               logger and saves a PNG of the screen
#   scripts/screenshot.sh --tests [DIR]         runs the window tests that only make pictures
#                                               (left out of ctest's checks); PNGs in DIR/<test>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [[ ${1:-} == --tests ]]; then
  dir=$(realpath -m "${2:-test-pictures}")
  mkdir -p "$dir"
  VRX_TEST_PICTURES=$dir ctest --test-dir "$build" -L pictures --output-on-failure
  echo "saved in $dir"
  exit
fi
out=${1:-vrx-screenshot.png}
wait=${2:-8}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
  '$build/sim/vrx-sim-launch' '$build/app/vrx' &
  pid=\$!
  sleep $wait
  import -window root '$out'
  kill \$pid 2>/dev/null || true
  wait \$pid 2>/dev/null || true
"
echo "saved $out"

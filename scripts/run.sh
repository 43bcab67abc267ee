#!/usr/bin/env bash
# Installs what is needed, builds vrx and vrx-cli, and starts vrx. With a Corvane logger on the
# USB bus the program talks to it; without one it starts beside the simulated demo logger.
# Without a display it runs under Xvfb and says how to look at it and how to stop it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# vrx-cli too, so the README's `build/sim/vrx-sim-launch build/cli/vrx-cli status` works next.
cmake --build build -j2 --target vrx vrx-cli vrx-sim-launch

logger_attached() {
  local d
  for d in /sys/bus/usb/devices/*; do
    [ -f "$d/idVendor" ] || continue
    if [ "$(cat "$d/idVendor")" = "04d8" ] && [ "$(cat "$d/idProduct")" = "fffd" ]; then return 0; fi
  done
  return 1
}

cmd=(build/app/vrx)
logger_attached || cmd=(build/sim/vrx-sim-launch build/app/vrx)
if [ -n "${DISPLAY:-}" ]; then
  exec "${cmd[@]}"
fi
# No display: a virtual one (Xvfb), and a word on where the window is and how to end it.
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$@" &
  started=$!
  # vrx itself: the program, or the child the demo launcher started.
  program=$started
  if [ "$1" != build/app/vrx ]; then
    for i in $(seq 1 100); do
      child=$(pgrep -P "$started" | head -n 1 || true)
      [ -n "$child" ] && { program=$child; break; }
      kill -0 "$started" 2>/dev/null || break
      sleep 0.1
    done
  fi
  echo "vrx runs on a virtual screen (Xvfb, display $DISPLAY): this machine has no display."
  echo "  See it:  DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root vrx.png"
  echo "  Stop it: kill $program    (closes it as its close box would), or Ctrl+C here"
  trap "kill -TERM $program 2>/dev/null" TERM
  while kill -0 "$started" 2>/dev/null; do wait "$started"; done
  wait "$started"
' run "${cmd[@]}"

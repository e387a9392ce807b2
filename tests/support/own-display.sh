#!/usr/bin/env bash
# Runs a test program on an X server of its own. The real programs' windows all open at the
# same place, the newest on top, and the display has one pointer and one focus: a test that
# clicks with the pointer or reads the screen back would share them with every other GUI test
# running at the time.
set -euo pipefail
# Listing the tests needs no display.
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done
coproc SERVER { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
server=$SERVER_PID
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
# The server names its display once it takes connections.
if ! read -r -t 30 number <&"${SERVER[0]}"; then
  echo "own-display: Xvfb did not start within 30 s" >&2
  exit 1
fi
DISPLAY=":$number" "$@"

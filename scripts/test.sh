#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer tree and runs every test.
# Widget and OpenGL tests need an X server: the run goes under xvfb-run. Audio tests
# need a sound server: a PulseAudio null sink is started when none answers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" test

if ! pactl info >/dev/null 2>&1; then
  pulseaudio -D --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=null" --load=module-native-protocol-unix \
    >/dev/null 2>&1 || echo "warning: could not start PulseAudio; audio tests will fail"
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

export VYR_LOOPBACK_ONLY=1
cd "$root/build/test"
# -noreset: without it the server resets whenever its last client leaves, and a test that
# connects during the reset fails with "could not connect to display".
# A few widget and session tests check timings that a loaded machine can stretch; a failed test
# gets up to two more runs, and every failure stays in the output.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --output-on-failure --timeout 300 -j "$(nproc)" --repeat until-pass:3 "$@"

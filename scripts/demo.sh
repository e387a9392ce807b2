#!/usr/bin/env bash
# A first look at Vyr without any real camera or cloud account: builds the programs, starts
# the fake account service with a demo account owning four cameras, the fake cloud beside it
# (cloud disk, cloud storage, alarm push and update service, with content) and the device
# simulator playing the cameras on 127.0.0.1, and opens the login program with a home of its
# own under build/demo (the user's own settings stay untouched). The fakes stop once no
# program of the demo runs any more.
#   scripts/demo.sh               build, start the fakes, open VyrLogin
#   scripts/demo.sh --smoke FILE  log in without typing, save a picture of the main window
#                                 to FILE once every camera was asked for its state, and
#                                 stop everything (for the tests)
# VYR_DEMO_BUILD=DIR uses the programs already built in DIR (its bin/) and neither sets up
# nor builds; the demo's home is then DIR/demo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

smoke=""
case "${1:-}" in
  "") ;;
  --smoke) [ -n "${2:-}" ] || { echo "usage: $0 [--smoke FILE]" >&2; exit 2; }
           smoke="$(realpath -m "$2")" ;;
  *) echo "usage: $0 [--smoke FILE]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "demo: no X display to open the windows on (run it in a desktop session or under xvfb-run)" >&2
  exit 1
fi

# The demo account and its four cameras: one with a recording at 10:00 on its memory card
# and pan-tilt, a fisheye, one with an alarm schedule (and alarms in the cloud), and one whose link drops
# for 5 s on SIGUSR1 to the simulator. The first two have cloud-disk files and cloud
# recordings.
phone_country="86"
phone_number="13800138000"
account_password="Demo#2026"
camera_ids=(2100001 2100002 2100003 2100004)
camera_kinds=(":card=10:ptz" ":fisheye" ":schedule" "")
card_camera=2100001
alarm_camera=2100003
dropping_camera=2100004
camera_user="admin"
camera_password="Cam#2026"
lifetime=86400   # the fakes never outlive a forgotten demo by more than a day
# The fake account service reads passwords and signatures with its own texts, not the
# system's: the programs are pointed at them.
account_key="Fake#Acct#Key#16"
account_sign="FakeSign10"
update_sign="Fk#Upd7"

if [ -n "${VYR_DEMO_BUILD:-}" ]; then
  build="$(realpath "$VYR_DEMO_BUILD")"
  demo="$build/demo"
else
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh" release >/dev/null
  build="$root/build/release"
  demo="$root/build/demo"
fi
bin="$build/bin"

rm -rf "$demo"
mkdir -p "$demo/home/.config" "$demo/run"
chmod 700 "$demo/run"

pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Starts a fake whose lines go to FILE and waits for its "ready" line.
start_fake() {
  local out="$1"; shift
  "$@" >"$out" 2>"$out.err" &
  pids+=($!)
  local deadline=$((SECONDS + 60))
  until grep -qx ready "$out"; do
    if ! kill -0 "${pids[-1]}" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "demo: $(basename "$2") did not start:" >&2
      cat "$out.err" >&2
      exit 1
    fi
    sleep 0.2
  done
}

# Address of a role line ("<role> 127.0.0.1:<port>") a fake printed.
port_of() { awk -v role="$2" '$1 == role { split($2, a, ":"); print a[2]; exit }' "$1"; }

devices=()
for id in "${camera_ids[@]}"; do
  devices+=(--device "demo:$id:$camera_user:$camera_password")
done
start_fake "$demo/account.out" "$bin/vyr-account-sim" --port 0 --lifetime "$lifetime" \
  --user "demo:$account_password:$phone_country$phone_number" "${devices[@]}" \
  --cloud-disk "${camera_ids[0]}" --cloud-disk "${camera_ids[1]}" \
  --cloud-storage "${camera_ids[0]}" --cloud-storage "${camera_ids[1]}" --alarm "$alarm_camera" --update
account_port="$(port_of "$demo/account.out" account)"
alarm_port="$(port_of "$demo/account.out" alarm)"
read -r _ user_id token < <(awk '$1 == "user" && $2 == "demo" { print $2, $3, $4 }' "$demo/account.out")

cameras=()
for i in "${!camera_ids[@]}"; do
  cameras+=(--device "${camera_ids[$i]}:$camera_user:$camera_password${camera_kinds[$i]}")
done
first="$demo/cameras.out"
start_fake "$first" "$bin/vyr-device-sim" "${cameras[@]}" --listen 127.0.0.1:0 --relay 127.0.0.1:0 \
  --dispatch 127.0.0.1:0 --state 127.0.0.1:0 --lifetime "$lifetime" --drop-link "$dropping_camera"
simulator_pid="${pids[-1]}"

# Every service the programs reach is on loopback; the fallback tables point at loopback
# addresses nobody listens on.
export VYR_CONFIG="$demo/vyr.conf"
cat >"$VYR_CONFIG" <<EOF
account.baseUrl=http://127.0.0.1:$account_port/
account.passwordKey=$account_key
account.signText=$account_sign
agreement.pageUrl=http://127.0.0.1:$account_port/Agreement/index.php
device.dispatchHost=127.0.0.1
device.dispatchPort=$(port_of "$first" dispatch)
device.relayPort=$(port_of "$first" relay)
device.statePort=$(port_of "$first" state)
device.builtInRelay=127.0.0.10
device.relayTable1=127.0.0.11,127.0.0.12,127.0.0.13
device.relayTable2=127.0.0.14,127.0.0.15,127.0.0.16
device.dispatchTable1=127.0.0.17
device.dispatchTable2=127.0.0.18
update.url=http://127.0.0.1:$(port_of "$demo/account.out" update)/updateApp/check.php
update.signText=$update_sign
devicealarm.url=http://127.0.0.1:$alarm_port/
alarmpush.servers=http://127.0.0.1:$alarm_port/
EOF
export VYR_LOOPBACK_ONLY=1
# The login program's agreement page runs in a web view, whose sandbox refuses to start as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
export HOME="$demo/home"
export XDG_CONFIG_HOME="$demo/home/.config"
export XDG_RUNTIME_DIR="$demo/run"
lock="$XDG_RUNTIME_DIR/Vyr_PC.lock"

# True while a program of the demo holds the instance lock (its first line is the holder).
lock_held() { [ -f "$lock" ] && kill -0 "$(lock_holder)" 2>/dev/null; }
lock_holder() { head -n 1 "$lock" 2>/dev/null; }

if [ -n "$smoke" ]; then
  # A phone log-in with auto-login ticked, as the login program stores it: the password
  # enciphered for the service, then for the store (key and IV rule of the settings store).
  ini="$XDG_CONFIG_HOME/Quintavo/Vyr.ini"
  mkdir -p "$(dirname "$ini")"
  python3 - "$ini" "$phone_country" "$phone_number" "$account_password" "$account_key" <<'PY'
import configparser, subprocess, sys
ini, country, number, password, account_key = sys.argv[1:]
store_key, iv_filler = "==#K%#%T%L%W%E%N", "q7Rv#Lm2!Xz9$Kp4"
def enc(args, data):
    return subprocess.run(["openssl", "enc"] + args, input=data, capture_output=True, check=True).stdout
sent = enc(["-aes-128-ecb", "-K", account_key.encode().hex()], password.encode()).hex().encode()
sent += b"\0" * (16 - len(sent) % 16)
iv = (number + iv_filler)[:16].encode().hex()
stored = enc(["-aes-128-cbc", "-nopad", "-K", store_key.encode().hex(), "-iv", iv], sent).hex()
p = configparser.RawConfigParser()
p.optionxform = str
p["AutoFlag"] = {"autoFlag": "1"}
p["AutoUserInfo"] = {"userID": country + "+" + number, "password": "@ByteArray(%s)" % stored}
p["LoginOutType"] = {"type": "0"}
p.write(open(ini, "w"), space_around_delimiters=False)
PY
  "$bin/VyrLogin" >"$demo/login.out" 2>&1 &
  pids+=($!)
  # The login program logs in by itself and hands over to the main program, which takes the
  # lock after it.
  deadline=$((SECONDS + 60))
  until lock_held && [ "$(cat "/proc/$(lock_holder)/comm" 2>/dev/null)" = Vyr ]; do
    if [ $SECONDS -ge $deadline ]; then
      echo "demo: the login program did not hand over to the main program" >&2
      exit 1
    fi
    sleep 0.2
  done
  vyr="$(lock_holder)"
  pids+=("$vyr")
  # The main window is mapped, may be made again (its native window is replaced when it
  # changes its flags) and takes its size afterwards: the picture is taken once the same
  # window holds the same place twice in a row and shows more than a fill. Its alpha channel
  # keeps a grab of the window itself from reading it, so the picture is cut from the screen.
  last=""
  shot=""
  deadline=$((SECONDS + 60))
  while [ -z "$shot" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
    window="$(xdotool search --onlyvisible --pid "$vyr" --name '^Vyr$' 2>/dev/null | head -n 1)" || true
    [ -n "$window" ] || continue
    geometry="$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || continue
    eval "$geometry"
    place="$window ${WIDTH}x$HEIGHT+$X+$Y"
    [ "$last" = "$place" ] || { last="$place"; continue; }
    import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$smoke" || continue
    [ "$(identify -format %k "$smoke")" -gt 2 ] && shot="$smoke"
  done
  if [ -z "$shot" ]; then
    echo "demo: the main window did not appear" >&2
    exit 1
  fi
  if [ "$(identify -format %wx%h "$smoke")" != "${WIDTH}x$HEIGHT" ]; then
    echo "demo: the picture is not the main window's size ${WIDTH}x$HEIGHT" >&2
    exit 1
  fi
  # The simulator prints "state <id> <state>" for every state request it answered.
  deadline=$((SECONDS + 60))
  for id in "${camera_ids[@]}"; do
    until grep -q "^state $id " "$first"; do
      if [ $SECONDS -ge $deadline ]; then
        echo "demo: camera $id was not asked for its state" >&2
        exit 1
      fi
      sleep 0.2
    done
    grep -m 1 "^state $id " "$first"
  done
  echo "demo: saved the main window to $smoke"
  "$bin/Vyr" -M Q >/dev/null 2>&1 || true
  deadline=$((SECONDS + 10))
  while kill -0 "$vyr" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  kill "$vyr" 2>/dev/null || true  # it did not quit when asked
  exit 0
fi

cat <<EOF
Vyr demo: log in on the phone page with
  phone     +$phone_country $phone_number
  password  $account_password
The account owns the cameras ${camera_ids[*]}, played by the simulator on 127.0.0.1:
  $card_camera  pan-tilt and flip, a memory card with a recording at 10:00 (UTC) today
  ${camera_ids[1]}  a fisheye camera
  $alarm_camera  an alarm schedule (08:00-12:00, 14:00-18:00) and an alarm in the cloud
  $dropping_camera  drops its link for 5 s:  kill -USR1 $simulator_pid
Cloud-disk files of today and cloud recordings of the last half hour: cameras ${camera_ids[0]} and ${camera_ids[1]}.
Push an alarm with a picture:  curl http://127.0.0.1:$account_port/control/push?device=$alarm_camera
Quit Vyr (tray menu or the window's close button) to end the demo.
EOF
"$bin/VyrLogin" >"$demo/login.out" 2>&1 || true
# A log-in hands over to the main program, which takes the lock a moment later.
deadline=$((SECONDS + 10))
until lock_held || [ $SECONDS -ge $deadline ]; do sleep 0.5; done
while lock_held; do sleep 1; done
echo "demo: stopped"

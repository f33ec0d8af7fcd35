#!/usr/bin/env bash
# Starts one class on this machine: a private broker on a free port and two clients of
# the real program, a teacher (Teacher Lin) and a student (Ada), in the embedded local
# room, which each client is told to share through the broker (its test configuration's
# "sync").  Without a display everything runs on a private X server.
#
#   scripts/run-class.sh [--seconds N] [--watch FILE] [--pen] [--seats-beside | --room FILE]
#                        [--webrtc | --synthetic]
#
#   --seconds N     end the class after N seconds (default: run until interrupted)
#   --watch FILE    also join a headless member (roomcore-member, as the student Chloe)
#                   that writes every message it hears to FILE, one JSON line each
#   --pen           also join the student Ben as a headless member who writes his answers
#                   in the practice book with a dot pen, played from the recording
#                   platform/roomcore/tools/pen/writing.jsonl, 20 s into the class: the
#                   teacher's board gets a "practice" tab with Ben's pages
#   --seats-beside  the room with the seats in a column beside the board (the teacher
#                   then has no chat column) instead of the embedded one
#   --room FILE     another room description (same members) instead of the embedded one
#   --webrtc        the teacher and the student send each other their pictures and voices
#                   (WebRTC on loopback): what a class on a broker does anyway where
#                   GStreamer's elements are present (else each program draws the others'
#                   synthetic picture and says so in its log)
#   --synthetic     each program draws the others' synthetic picture, WebRTC or not
#
# Every program of the class counts the class from the same start (the script's).
# Each client keeps its settings and logs below the work folder the script prints.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
args=("$@")
seconds=0
watch=""
pen=""
room=""
media=""
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=${2:?}; shift 2 ;;
    --watch) watch=${2:?}; shift 2 ;;
    --pen) pen=1; shift ;;
    --seats-beside) room=":/room/localroom-seatsbeside.json"; shift ;;
    --room) room=$(realpath "${2:?}"); shift 2 ;;
    --webrtc) media=webrtc; shift ;;
    --synthetic) media=synthetic; shift ;;
    *) sed -n '2,28p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
# The watcher reads the description from the source tree.
watchRoom="$root/resources/room/localroom.json"
case "$room" in
:/room/*) watchRoom="$root/resources/room/${room#:/room/}" ;;
?*) watchRoom="$room" ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${RUN_CLASS_ON_XVFB:-}" ]; then
    echo "run-class: no display found; starting the class on a private X server" >&2
    RUN_CLASS_ON_XVFB=1 exec "$root/scripts/with-xvfb.sh" bash "${BASH_SOURCE[0]}" "${args[@]}"
fi

# Only the program (with its libraries and translations) and the watching member.
build=$(bash "$root/scripts/build.sh" TarvinClass roomcore-member | tail -n 1)
# The web engine's sandbox cannot run as root (it stops the program when a web page is
# first shown, e.g. the slide deck on entering the class): as root it runs without it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
broker=$(command -v mosquitto || echo /usr/sbin/mosquitto)
[ -x "$broker" ] || { echo "run-class: mosquitto is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvin-class.XXXXXX")
live=10001
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url="mqtt://127.0.0.1:$port"
# The members of the embedded local room (its roster lists each of them, with the name the
# others see); the credential is each client's cookies value.
cat >"$work/members" <<MEMBERS
teacher t-1001 teacher-lin-cookie
student s-2001 ada-cookie
student s-2002 ben-cookie
student s-2003 chloe-cookie
MEMBERS
config=$(bash "$root/scripts/class-broker.sh" --dir "$work/broker" --port "$port" \
    --live-id "$live" --members "$work/members")

pids=()
cleanup() {
    trap - EXIT INT TERM
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

"$broker" -c "$config" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

# One start for the class (ms since the epoch), shared by every program of it.
classStart=$(date +%s%3N)

# One client: its own settings, logs and test configuration naming the broker, the
# class's start and, when asked, another room description.  Its
# credential goes through the environment, which only this user can read, not the
# command line.
client() {
    local name=$1 credential=$2
    shift 2
    local home="$work/$name"
    mkdir -p "$home/data/TarvinClass" "$home/config" "$home/cache" "$home/tmp"
    {
        printf 'sync=%s\nclassStart=%s\n' "$url" "$classStart"
        [ -z "$room" ] || printf 'room=%s\n' "$room"
        [ -z "$media" ] || printf 'media=%s\n' "$media"
    } >"$home/data/TarvinClass/testconfig.ini"
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        TMPDIR="$home/tmp" TARVIN_COOKIES="$credential" \
        "$build/bin/TarvinClass" --id "$live" --host local "$@" >"$home/output.txt" 2>&1 &
    pids+=($!)
}
client teacher teacher-lin-cookie --role 1 --nickname "Teacher Lin"
client student ada-cookie --role 0 --nickname Ada
if [ -n "$watch" ]; then
    # Its credential goes through the environment, which only this user can read.
    # The class's roster (who is the teacher, every member's name) is the embedded room's.
    TARVIN_COOKIES=chloe-cookie "$build/bin/roomcore-member" --url "$url" --live-id "$live" \
        --user s-2003 --nickname Chloe --room "$watchRoom" \
        </dev/null >"$watch" \
        2>"$work/watch.log" &
    pids+=($!)
fi

if [ -n "$pen" ]; then
    # Ben joins and writes once the teacher is in the class; he stays until it ends.
    printf '{"call":"pen","file":"%s"}\n' "$root/platform/roomcore/tools/pen/writing.jsonl" \
        >"$work/pen-script"
    (
        sleep 20
        TARVIN_COOKIES=ben-cookie exec "$build/bin/roomcore-member" --url "$url" \
            --live-id "$live" --user s-2002 --nickname Ben --room "$watchRoom" \
            --script "$work/pen-script" </dev/null >"$work/pen.log" 2>&1
    ) &
    pids+=($!)
fi

echo "run-class: class $live on $url; teacher and student running (logs below $work)"
if [ "$seconds" -gt 0 ]; then
    sleep "$seconds"
else
    wait
fi

#!/usr/bin/env bash
# Writes the broker configuration of one class: mosquitto.conf, the password file and
# the access list, in a folder of its own.  Start the broker with
#   mosquitto -c <dir>/mosquitto.conf
#
#   scripts/class-broker.sh --dir DIR --port PORT --live-id ID --members FILE
#                           [--listen ADDRESS] [--tls-cert FILE --tls-key FILE]
#
# FILE lists the class's members, one a line: "teacher|student|staff <userId> <credential>"
# (the credential is what the member's client signs in with: its cookies value; the staff
# are no members of the class, they read it and send the teacher notices).  The
# credentials stay off the command line and are stored hashed.
#
# The access list: every member reads the whole class, writes only below its own user id
# (class/<id>/from/<userId>/...), and only the teacher writes below
# class/<id>/teacher/<teacherId>/..., so the broker vouches for who sent what.  It cannot
# refuse a retained publish below a member's own id: mosquitto 2.0 has retained messages
# for all or for none (retain_available), and its access list does not see the retain flag;
# the members' clients take only kinds of state from what the broker kept.
# The broker saves what it keeps within two seconds of a change, so that one killed comes
# back with the class as it stood.
# The broker listens on 127.0.0.1 unless --listen says otherwise; with --tls-cert and
# --tls-key it speaks TLS (mqtts://) on that port.
set -euo pipefail

usage() {
    sed -n '2,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

dir="" port="" live="" members="" listen="127.0.0.1" cert="" key=""
while [ $# -gt 0 ]; do
    case "$1" in
    --dir) dir=${2:-}; shift 2 ;;
    --port) port=${2:-}; shift 2 ;;
    --live-id) live=${2:-}; shift 2 ;;
    --members) members=${2:-}; shift 2 ;;
    --listen) listen=${2:-}; shift 2 ;;
    --tls-cert) cert=${2:-}; shift 2 ;;
    --tls-key) key=${2:-}; shift 2 ;;
    -h | --help) usage ;;
    *) echo "class-broker: unknown option $1" >&2; usage ;;
    esac
done
[ -n "$dir" ] && [ -n "$port" ] && [ -n "$live" ] && [ -n "$members" ] || usage
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "class-broker: bad port $port" >&2
    exit 2
fi
name_ok() { [[ "$1" =~ ^[A-Za-z0-9._-]+$ ]]; }
if ! name_ok "$live"; then
    echo "class-broker: the live id may hold only letters, digits, '.', '_' and '-'" >&2
    exit 2
fi
if [ -n "$cert$key" ] && { [ ! -r "$cert" ] || [ ! -r "$key" ]; }; then
    echo "class-broker: TLS needs a readable --tls-cert and --tls-key" >&2
    exit 2
fi
command -v mosquitto_passwd >/dev/null || {
    echo "class-broker: mosquitto_passwd not found (Debian package mosquitto)" >&2
    exit 1
}

mkdir -p "$dir/data"
dir=$(cd "$dir" && pwd)
umask 077
passwd="$dir/passwd"
acl="$dir/acl"
: >"$passwd"
teacher=""
students=()
staff=()
while read -r role user credential rest; do
    case "$role" in '' | \#*) continue ;; esac
    if [ -n "${rest:-}" ] || [ -z "${credential:-}" ] || ! name_ok "$user"; then
        echo "class-broker: bad member line for '${user:-?}' (role, user id, credential)" >&2
        exit 2
    fi
    case "$role" in
    teacher)
        [ -z "$teacher" ] || { echo "class-broker: more than one teacher" >&2; exit 2; }
        teacher=$user ;;
    student) students+=("$user") ;;
    staff) staff+=("$user") ;;
    *) echo "class-broker: unknown role '$role'" >&2; exit 2 ;;
    esac
    printf '%s:%s\n' "$user" "$credential" >>"$passwd"
done <"$members"
[ -n "$teacher" ] || { echo "class-broker: the class has no teacher" >&2; exit 2; }
# Hash the credentials in place.
mosquitto_passwd -U "$passwd"

{
    echo "# Class $live: members write only below their own user id."
    echo "pattern write class/$live/from/%u/#"
    echo "pattern readwrite class/$live/private/%u/#"
    echo "# What a member sends to one other alone: written as itself, read only by the other."
    echo "pattern write class/$live/to/+/%u/#"
    echo "pattern read class/$live/to/%u/#"
    for user in "$teacher" "${students[@]}" "${staff[@]}"; do
        echo
        echo "# Every member reads the whole class."
        echo "user $user"
        echo "topic read class/$live/from/#"
        echo "topic read class/$live/teacher/#"
        if [ "$user" = "$teacher" ]; then
            echo "# Only the teacher writes what only the teacher may say."
            echo "topic write class/$live/teacher/$teacher/#"
        fi
    done
} >"$acl"

{
    echo "# Broker of class $live, written by class-broker.sh"
    # Started as root, mosquitto drops to its own user and could not read this folder.
    if [ "$(id -u)" -eq 0 ]; then
        echo "user root"
    fi
    echo "per_listener_settings false"
    echo "allow_anonymous false"
    echo "password_file $passwd"
    echo "acl_file $acl"
    echo "persistence true"
    echo "persistence_location $dir/data/"
    # Saved within two seconds of a change (the broker counts whole seconds, and writes
    # nothing while nothing changes).  Saving on every change writes the whole database each
    # time: 3,000 stored strokes of 1 KB took 9 s to publish instead of 0.1 s.
    echo "autosave_interval 1"
    echo "autosave_on_changes false"
    echo "max_queued_messages 10000"
    echo "log_dest file $dir/mosquitto.log"
    echo "log_type error"
    echo "log_type warning"
    echo "log_type notice"
    echo "log_type information"
    echo "connection_messages true"
    echo "listener $port $listen"
    # The connection is named after the member who signed in, so one member cannot put
    # another's program out by connecting under its name (an option of the listener).
    echo "use_username_as_clientid true"
    if [ -n "$cert" ]; then
        echo "certfile $(cd "$(dirname "$cert")" && pwd)/$(basename "$cert")"
        echo "keyfile $(cd "$(dirname "$key")" && pwd)/$(basename "$key")"
    fi
} >"$dir/mosquitto.conf"
echo "$dir/mosquitto.conf"

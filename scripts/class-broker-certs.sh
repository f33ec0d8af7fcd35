#!/usr/bin/env bash
# Makes a private certificate authority and a broker certificate signed by it, for a
# class broker on this machine (127.0.0.1 and localhost), valid for a week:
#   DIR/ca.pem                    the CA the members check the broker against
#                                 (mqtts://127.0.0.1:PORT?cafile=DIR/ca.pem)
#   DIR/server.pem, DIR/server.key the broker's certificate and key
#                                 (class-broker.sh --tls-cert ... --tls-key ...)
#
#   scripts/class-broker-certs.sh --dir DIR
#
# The CA's key is not kept: nothing else is ever signed with it.
set -euo pipefail

usage() {
    sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

dir=""
while [ $# -gt 0 ]; do
    case "$1" in
    --dir) dir=${2:-}; shift 2 ;;
    -h | --help) usage ;;
    *) echo "class-broker-certs: unknown option $1" >&2; usage ;;
    esac
done
[ -n "$dir" ] || usage
command -v openssl >/dev/null || {
    echo "class-broker-certs: openssl not found (Debian package openssl)" >&2
    exit 1
}

mkdir -p "$dir"
umask 077
work=$(mktemp -d "$dir/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT

key_options=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${key_options[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 7 \
    -subj "/CN=Class broker test CA" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
}
openssl req "${key_options[@]}" -keyout "$work/server.key" -out "$work/server.csr" \
    -subj "/CN=localhost" 2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
}
cat >"$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 7 -extfile "$work/server.ext" -out "$work/server.pem" \
    2>"$work/log" || {
    cat "$work/log" >&2
    exit 1
}
mv "$work/ca.pem" "$work/server.pem" "$work/server.key" "$dir/"
# The CA certificate is public.
chmod 644 "$dir/ca.pem"

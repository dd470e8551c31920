#!/usr/bin/env bash
# A throw-away test CA and a server certificate for the local test hosts, plus a CA bundle that trusts
# it beside the system's CAs (bound over the system bundle inside a private mount namespace only).
# usage: tests/e2e/make-test-ca.sh DIR     -> DIR/leaf.pem, DIR/leaf.key, DIR/bundle.crt
set -euo pipefail
tls=$1
mkdir -p "$tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=corvanta e2e test CA" -keyout "$tls/ca.key" \
  -out "$tls/ca.pem" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=app.localhost" -keyout "$tls/leaf.key" -out "$tls/leaf.csr" 2>/dev/null
printf '%s\n' "subjectAltName=DNS:app.localhost,DNS:admin.localhost,DNS:dev.localhost,DNS:foreign.localhost" \
  "basicConstraints=CA:FALSE" "extendedKeyUsage=serverAuth" >"$tls/leaf.ext"
openssl x509 -req -in "$tls/leaf.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
  -extfile "$tls/leaf.ext" -out "$tls/leaf.pem" 2>/dev/null
cat /etc/ssl/certs/ca-certificates.crt "$tls/ca.pem" >"$tls/bundle.crt"

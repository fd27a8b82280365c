#!/usr/bin/env bash
# Generates the test certificates of the build: a private CA, the simulated server's
# certificate (ECDSA P-256, an IP SAN for every loopback address 127.0.0.1-254), the
# console's client certificate with its key encrypted under the client key pass
# phrase, and a second "rogue" CA with its own server and client certificates for
# the tests that must be refused.
#
#   vsc-gen-certs.sh APP_PEM_DIR SIM_PEM_DIR KEY_SOURCE_TEXT
#
# The pass phrase is derived from KEY_SOURCE_TEXT the way the console derives it at
# run time: Base64 of the text's UTF-8 bytes, CR LF after every full line of 76
# characters, and the last 20 characters of that. It is never printed.
set -euo pipefail

app_pem=$1
sim_pem=$2
key_source=$3

mkdir -p "$app_pem" "$sim_pem"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

b64=$(printf '%s' "$key_source" | openssl base64 -A)
lined=""
while [ ${#b64} -ge 76 ]; do
  lined+="${b64:0:76}"$'\r\n'
  b64=${b64:76}
done
lined+="$b64"
if [ ${#lined} -lt 20 ]; then
  echo "vsc-gen-certs: the key source text is too short for a 20-character pass phrase" >&2
  exit 1
fi
export VSC_CLIENT_KEY_PASS="${lined: -20}"

cnf=$work/openssl.cnf
{
  cat <<'CNF'
[req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = @server_alt
[client_ext]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = clientAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server_alt]
CNF
  for i in $(seq 1 254); do echo "IP.$i = 127.0.0.$i"; done
} >"$cnf"

newkey() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

# ca NAME CN: a self-signed CA in $work/NAME-ca-{key,cert}.pem
ca() {
  newkey "$work/$1-ca-key.pem"
  openssl req -new -x509 -config "$cnf" -extensions ca_ext -key "$work/$1-ca-key.pem" \
    -subj "/CN=$2" -days 3650 -out "$work/$1-ca-cert.pem"
}

# leaf CA NAME CN EXT SERIAL: a certificate signed by CA in $work/NAME-{key,cert}.pem
leaf() {
  newkey "$work/$2-key.pem"
  openssl req -new -config "$cnf" -key "$work/$2-key.pem" -subj "/CN=$3" -out "$work/$2.csr"
  openssl x509 -req -in "$work/$2.csr" -CA "$work/$1-ca-cert.pem" -CAkey "$work/$1-ca-key.pem" \
    -set_serial "$5" -days 3650 -extfile "$cnf" -extensions "$4" -out "$work/$2-cert.pem" 2>/dev/null
}

ca test "vsc test CA"
leaf test server "vsc simulated server" server_ext 1001
leaf test client "vsc operator console" client_ext 1002
ca rogue "vsc rogue CA"
leaf rogue rogue-server "vsc simulated server" server_ext 2001
leaf rogue rogue-client "vsc operator console" client_ext 2002

openssl pkcs8 -topk8 -v2 aes-256-cbc -in "$work/client-key.pem" -out "$work/certified-key.pem" \
  -passout env:VSC_CLIENT_KEY_PASS

# The program folder's files.
install -m 0644 "$work/test-ca-cert.pem" "$app_pem/server-ca.pem"
install -m 0644 "$work/client-cert.pem" "$app_pem/clients-cert.pem"
install -m 0600 "$work/certified-key.pem" "$app_pem/certified-key.pem"

# The simulated server's files.
install -m 0644 "$work/test-ca-cert.pem" "$sim_pem/ca-cert.pem"
install -m 0644 "$work/server-cert.pem" "$sim_pem/server-cert.pem"
install -m 0600 "$work/server-key.pem" "$sim_pem/server-key.pem"
install -m 0644 "$work/rogue-ca-cert.pem" "$sim_pem/rogue-ca-cert.pem"
install -m 0644 "$work/rogue-server-cert.pem" "$sim_pem/rogue-server-cert.pem"
install -m 0600 "$work/rogue-server-key.pem" "$sim_pem/rogue-server-key.pem"
install -m 0644 "$work/rogue-client-cert.pem" "$sim_pem/rogue-client-cert.pem"
install -m 0600 "$work/rogue-client-key.pem" "$sim_pem/rogue-client-key.pem"

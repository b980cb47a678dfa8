#!/usr/bin/env bash
# Proves every local test server with the curl and ssh command lines: one upload and download per FTP
# mode, SFTP, an SSH command with its exit status, each proxy, and the failures tests rely on.
# Reads ports and credentials from $QEL_SERVERS_ENV (written by scripts/servers); exits 77 (skipped)
# without it.
set -uo pipefail

if [ -z "${QEL_SERVERS_ENV:-}" ] || [ ! -r "$QEL_SERVERS_ENV" ]; then
  echo "QEL_SERVERS_ENV is not set: start the servers with scripts/servers (skipped)"
  exit 77
fi
# shellcheck disable=SC1090
source "$QEL_SERVERS_ENV"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0

# expect CODE DESCRIPTION -- COMMAND...: the command must exit with CODE.
expect() {
  local want=$1 what=$2 rc=0
  shift 3
  "$@" >"$WORK/out.new" 2>&1 || rc=$?
  mv "$WORK/out.new" "$WORK/out"
  if [ "$rc" -eq "$want" ]; then
    passed=$((passed + 1))
    echo "ok     $what"
  else
    failed=$((failed + 1))
    echo "FAILED $what: exit $rc, expected $want"
    sed 's/^/       | /' "$WORK/out" | tail -n 15
  fi
}

same_content() { cmp -s "$1" "$2"; }

CURL=(curl --silent --show-error --max-time 20 --user "$QEL_USER:$QEL_PASSWORD")
SOURCE=$WORK/source.bin
head -c 70000 /dev/urandom >"$SOURCE"

# round_trip LABEL URL_BASE [curl options...]: upload, download, compare and delete one file.
round_trip() {
  local label=$1 base=$2 name delete=DELE
  shift 2
  [[ "$base" == sftp://* ]] && delete="rm"
  name=$(echo "$label" | tr -c 'a-zA-Z0-9\n' '-')-$$.bin
  expect 0 "$label: upload" -- "${CURL[@]}" "$@" -T "$SOURCE" "$base$QEL_UPLOAD_DIR/$name"
  expect 0 "$label: download" -- "${CURL[@]}" "$@" -o "$WORK/back.bin" "$base$QEL_UPLOAD_DIR/$name"
  expect 0 "$label: downloaded bytes equal uploaded ones" -- same_content "$SOURCE" "$WORK/back.bin"
  rm -f "$WORK/back.bin"
  expect 0 "$label: delete" -- "${CURL[@]}" "$@" -o /dev/null -Q "$delete $QEL_UPLOAD_DIR/$name" "$base/"
  expect 1 "$label: file is gone" -- test -e "$QEL_UPLOAD_DIR/$name"
}

for host in "$QEL_HOST4" "[$QEL_HOST6]"; do
  case $host in \[*) active=$QEL_HOST6 ;; *) active=$QEL_HOST4 ;; esac
  round_trip "ftp $host passive" "ftp://$host:$QEL_FTP_PORT"
  round_trip "ftp $host active" "ftp://$host:$QEL_FTP_PORT" --ftp-port "$active"
  round_trip "explicit ftps $host passive" "ftp://$host:$QEL_FTP_PORT" --ssl-reqd --insecure
  round_trip "explicit ftps $host active" "ftp://$host:$QEL_FTP_PORT" --ssl-reqd --insecure \
    --ftp-port "$active"
  round_trip "implicit ftps $host passive" "ftps://$host:$QEL_FTPS_IMPLICIT_PORT" --insecure
  round_trip "implicit ftps $host active" "ftps://$host:$QEL_FTPS_IMPLICIT_PORT" --insecure \
    --ftp-port "$active"
  round_trip "ftp without tls $host" "ftp://$host:$QEL_FTP_NOTLS_PORT"
  expect 64 "ftp without tls $host: refuses TLS" -- "${CURL[@]}" --ssl-reqd --insecure -o /dev/null \
    "ftp://$host:$QEL_FTP_NOTLS_PORT$QEL_READONLY_FILE"
  round_trip "sftp $host" "sftp://$host:$QEL_SSH_PORT" --insecure
done

# One remote path names the same file over FTP, FTPS and SFTP.
name=cross-$$.bin
expect 0 "ftp upload, then sftp sees the same file" -- \
  "${CURL[@]}" -T "$SOURCE" "ftp://$QEL_HOST4:$QEL_FTP_PORT$QEL_UPLOAD_DIR/$name"
expect 0 "sftp download of the file uploaded over ftp" -- \
  "${CURL[@]}" --insecure -o "$WORK/cross.bin" "sftp://$QEL_HOST4:$QEL_SSH_PORT$QEL_UPLOAD_DIR/$name"
expect 0 "sftp bytes equal ftp bytes" -- same_content "$SOURCE" "$WORK/cross.bin"
expect 0 "implicit ftps download of the same file" -- "${CURL[@]}" --insecure -o "$WORK/cross2.bin" \
  "ftps://$QEL_HOST4:$QEL_FTPS_IMPLICIT_PORT$QEL_UPLOAD_DIR/$name"
expect 0 "implicit ftps bytes equal ftp bytes" -- same_content "$SOURCE" "$WORK/cross2.bin"
rm -f "$QEL_UPLOAD_DIR/$name"

# The read-only directory: files to download, no upload.
expect 0 "download of the read-only file" -- \
  "${CURL[@]}" -o "$WORK/hello.txt" "ftp://$QEL_HOST4:$QEL_FTP_PORT$QEL_READONLY_FILE"
expect 0 "read-only file has its announced size" -- \
  test "$(stat -c %s "$WORK/hello.txt")" -eq "$QEL_READONLY_FILE_SIZE"
expect 25 "upload into the read-only directory is refused (553)" -- \
  "${CURL[@]}" -T "$SOURCE" "ftp://$QEL_HOST4:$QEL_FTP_PORT$QEL_READONLY_DIR/refused.bin"
expect 78 "missing file (550)" -- \
  "${CURL[@]}" -o /dev/null "ftp://$QEL_HOST4:$QEL_FTP_PORT$QEL_READONLY_DIR/missing.bin"
expect 67 "wrong password (530)" -- curl --silent --max-time 20 --user "$QEL_USER:wrong" \
  -o /dev/null "ftp://$QEL_HOST4:$QEL_FTP_PORT/"

# The user whose password needs escaping in a URL logs in over FTP, SFTP and SSH.
encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' \
  "$QEL_SPECIAL_PASSWORD")
expect 0 "special-character password in an ftp URL" -- curl --silent --show-error --max-time 20 \
  -o /dev/null "ftp://$QEL_SPECIAL_USER:$encoded@$QEL_HOST4:$QEL_FTP_PORT$QEL_READONLY_FILE"
expect 0 "special-character password over sftp" -- curl --silent --show-error --max-time 20 --insecure \
  --user "$QEL_SPECIAL_USER:$QEL_SPECIAL_PASSWORD" -o /dev/null \
  "sftp://$QEL_HOST4:$QEL_SSH_PORT$QEL_READONLY_FILE"

# The login-directory server: a login-relative path is not the absolute path of the same name.
name=homedir-$$.bin
expect 0 "homedir server: upload to a login-relative path" -- \
  "${CURL[@]}" -T "$SOURCE" "ftp://$QEL_HOST4:$QEL_FTP_HOMEDIR_PORT/upload/$name"
expect 0 "homedir server: file lands below its login directory" -- \
  test -f "$QEL_FTP_HOMEDIR/upload/$name"
expect 21 "homedir server: DELE of the absolute path names another (missing) file" -- \
  "${CURL[@]}" -o /dev/null -Q "DELE /upload/$name" "ftp://$QEL_HOST4:$QEL_FTP_HOMEDIR_PORT/"
expect 0 "homedir server: DELE of the login-relative path deletes it" -- \
  "${CURL[@]}" -o /dev/null -Q "DELE upload/$name" "ftp://$QEL_HOST4:$QEL_FTP_HOMEDIR_PORT/"
expect 1 "homedir server: file is gone" -- test -e "$QEL_FTP_HOMEDIR/upload/$name"

# SSH: a command's output and exit status, over both address families.
SSH=(sshpass -e ssh -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR
  -o PreferredAuthentications=password -o PubkeyAuthentication=no -o ConnectTimeout=10 -p "$QEL_SSH_PORT")
export SSHPASS=$QEL_PASSWORD
for host in "$QEL_HOST4" "$QEL_HOST6"; do
  expect 7 "ssh $host: command exit status" -- "${SSH[@]}" "$QEL_USER@$host" 'echo hello; exit 7'
  expect 0 "ssh $host: command output" -- grep -qx hello "$WORK/out"
done
SSHPASS=$QEL_SPECIAL_PASSWORD expect 0 "ssh with the special-character password" -- \
  "${SSH[@]}" "$QEL_SPECIAL_USER@$QEL_HOST4" true
SSHPASS=wrong expect 5 "ssh with a wrong password is refused" -- "${SSH[@]}" "$QEL_USER@$QEL_HOST4" true

# Host keys: each sshd presents the key type it is for, and the impostors keys of their own.
# presents PORT KEY_FILE: the only key the server offers is the one in KEY_FILE.
presents() {
  [ "$(ssh-keyscan -p "$1" "$QEL_HOST4" 2>/dev/null | awk '{print $2, $3}')" = "$(awk '{print $1, $2}' "$2")" ]
}
expect 0 "sshd on $QEL_SSH_ED25519_PORT presents only its ed25519 key" -- \
  presents "$QEL_SSH_ED25519_PORT" "$QEL_SSH_HOST_KEYS/host_ed25519_key.pub"
expect 0 "sshd on $QEL_SSH_RSA_HOST_KEY_PORT presents only its RSA key" -- \
  presents "$QEL_SSH_RSA_HOST_KEY_PORT" "$QEL_SSH_HOST_KEYS/host_rsa_key.pub"
expect 1 "the impostors' keys are not the real server's" -- \
  cmp -s "$QEL_SSH_HOST_KEYS/host_ecdsa_key.pub" "$QEL_IMPOSTOR_HOST_KEYS/host_ecdsa_key.pub"

# Certificates of the test authority: trusted only under scripts/with-test-ca; curl's code 60 is a
# certificate that does not verify.
TRUSTED=("$QEL_WITH_TEST_CA" "$QEL_TLS_DIR/trusted-certs" --)
expect 60 "valid certificate outside with-test-ca is not trusted" -- "${CURL[@]}" --ssl-reqd -o /dev/null \
  "ftp://$QEL_HOST4:$QEL_FTPS_VALID_PORT$QEL_READONLY_FILE"
expect 0 "valid certificate under with-test-ca" -- "${TRUSTED[@]}" "${CURL[@]}" --ssl-reqd -o /dev/null \
  "ftp://$QEL_HOST4:$QEL_FTPS_VALID_PORT$QEL_READONLY_FILE"
expect 60 "expired certificate under with-test-ca" -- "${TRUSTED[@]}" "${CURL[@]}" --ssl-reqd -o /dev/null \
  "ftp://$QEL_HOST4:$QEL_FTPS_EXPIRED_PORT$QEL_READONLY_FILE"
expect 60 "certificate for another host under with-test-ca" -- "${TRUSTED[@]}" "${CURL[@]}" --ssl-reqd \
  -o /dev/null "ftp://$QEL_HOST4:$QEL_FTPS_OTHER_HOST_PORT$QEL_READONLY_FILE"
if [ -n "$QEL_FTPS_IMPLICIT_VALID_HOST" ]; then
  expect 0 "implicit ftps with the valid certificate under with-test-ca" -- "${TRUSTED[@]}" "${CURL[@]}" \
    -o /dev/null "ftps://$QEL_FTPS_IMPLICIT_VALID_HOST:$QEL_FTPS_IMPLICIT_PORT$QEL_READONLY_FILE"
fi
# Key login: the key-only user logs in with its keys and never with its password; the RSA key only on the sshd
# that accepts SHA-1 RSA signatures. No agent, no key of the caller's own.
KEY_SSH=(ssh -F /dev/null -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR
  -o BatchMode=yes -o IdentitiesOnly=yes -o IdentityAgent=none -o PreferredAuthentications=publickey
  -o ConnectTimeout=10)
expect 0 "ssh key login (ed25519)" -- "${KEY_SSH[@]}" -i "$QEL_KEY_DIR/ed25519" -p "$QEL_SSH_PORT" \
  "$QEL_KEY_USER@$QEL_HOST4" true
expect 255 "ssh key login with a key not authorized is refused" -- "${KEY_SSH[@]}" -i "$QEL_KEY_DIR/unauthorized" \
  -p "$QEL_SSH_PORT" "$QEL_KEY_USER@$QEL_HOST4" true
SSHPASS=$QEL_KEY_USER_PASSWORD expect 255 "the key-only user is never asked for its password" -- "${SSH[@]}" \
  "$QEL_KEY_USER@$QEL_HOST4" true
expect 0 "ssh key login (RSA, SHA-1 only) where ssh-rsa is accepted" -- "${KEY_SSH[@]}" -o PubkeyAcceptedAlgorithms=ssh-rsa \
  -i "$QEL_KEY_DIR/rsa" -p "$QEL_SSH_RSA_PORT" "$QEL_KEY_USER@$QEL_HOST4" true
expect 255 "ssh key login (RSA, SHA-1 only) is refused elsewhere" -- "${KEY_SSH[@]}" \
  -o PubkeyAcceptedAlgorithms=ssh-rsa -i "$QEL_KEY_DIR/rsa" -p "$QEL_SSH_PORT" "$QEL_KEY_USER@$QEL_HOST4" true

# Proxies: CONNECT to the FTP control and data ports.
PROXY=http://$QEL_HOST4:$QEL_PROXY_PORT
round_trip "ftp through the proxy" "ftp://$QEL_HOST4:$QEL_FTP_PORT" --proxytunnel --proxy "$PROXY"
round_trip "explicit ftps through the proxy" "ftp://$QEL_HOST4:$QEL_FTP_PORT" --proxytunnel \
  --proxy "$PROXY" --ssl-reqd --insecure
round_trip "sftp through the proxy" "sftp://$QEL_HOST4:$QEL_SSH_PORT" --proxytunnel --proxy "$PROXY" \
  --insecure
round_trip "ftp [::1] through the proxy" "ftp://[$QEL_HOST6]:$QEL_FTP_PORT" --proxytunnel --proxy "$PROXY"

AUTH_PROXY=http://$QEL_HOST4:$QEL_PROXY_AUTH_PORT
round_trip "ftp through the authenticating proxy" "ftp://$QEL_HOST4:$QEL_FTP_PORT" --proxytunnel \
  --proxy "$AUTH_PROXY" --proxy-user "$QEL_PROXY_USER:$QEL_PROXY_PASSWORD"
expect 56 "authenticating proxy refuses a wrong password (401)" -- "${CURL[@]}" --proxytunnel \
  --proxy "$AUTH_PROXY" --proxy-user "$QEL_PROXY_USER:wrong" -o /dev/null "ftp://$QEL_HOST4:$QEL_FTP_PORT/"
expect 56 "authenticating proxy refuses missing credentials (407)" -- "${CURL[@]}" --proxytunnel \
  --proxy "$AUTH_PROXY" -o /dev/null "ftp://$QEL_HOST4:$QEL_FTP_PORT/"

OTHER_PROXY=http://$QEL_HOST4:$QEL_PROXY_OTHER_SOURCE_PORT
round_trip "passive ftp through the other-source proxy" "ftp://$QEL_HOST4:$QEL_FTP_PORT" --proxytunnel \
  --proxy "$OTHER_PROXY"
expect 30 "active ftp through the other-source proxy fails (illegal PORT)" -- "${CURL[@]}" --proxytunnel \
  --proxy "$OTHER_PROXY" --ftp-port "$QEL_HOST4" -o /dev/null "ftp://$QEL_HOST4:$QEL_FTP_PORT$QEL_READONLY_FILE"

# Names answered by the fake DNS server reach the real servers; unknown names fail without asking the
# machine's resolver.
for name in v4 v6 dual; do
  expect 0 "fake dns: $name.qel.test reaches the ftp server" -- "$QEL_WITH_FAKE_DNS" -- "${CURL[@]}" \
    -o /dev/null "ftp://$name.qel.test:$QEL_FTP_PORT$QEL_READONLY_FILE"
done
expect 6 "fake dns: an unknown name does not resolve" -- "$QEL_WITH_FAKE_DNS" -- "${CURL[@]}" \
  -o /dev/null "ftp://unknown.qel.test:$QEL_FTP_PORT/"

# A scripted fake answers the codes it is told to.
exec {fake}< <(exec python3 "$QEL_FAKES" ftp --reply PASS=530 --lifetime 30 2>/dev/null)
fake_pid=$!
read -r fake_port <&"$fake"
expect 67 "fake ftp server refuses the login (530)" -- "${CURL[@]}" -o /dev/null "ftp://$QEL_HOST4:$fake_port/"
kill "$fake_pid"
exec {fake}<&-

echo "servers smoke test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

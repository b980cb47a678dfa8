#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a scratch root as dpkg would install it, and
# checks what a user gets: both programs run from there, their man pages render and name every option.
#   tests/Packaging/DebianPackageTest.sh BUILD_DIR
set -euo pipefail

BUILD=$1
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/qel-package-test.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The result members and error keys a schema allows, one a line.
schema_keys() {
  # shellcheck disable=SC2016 # the dollars belong to the Python text
  python3 -c '
import json, sys
schema = json.load(open(sys.argv[1]))
print("\n".join(schema["$defs"]["metricData"]["properties"]))
print("\n".join(c["const"] for c in schema["$defs"]["errorData"]["properties"]["common.results.error-code"]["oneOf"]))
' "$1"
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log" >&2; fail "cpack did not build the package"; }
shopt -s nullglob
debs=("$SCRATCH"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libcurl4 (>= 8.0)' libssh2-1 libssl3 libc6 'libstdc++6'; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = qel-monitors ] || fail "the package is not named qel-monitors"

dpkg -x "$deb" "$SCRATCH/root"
ROOT=$SCRATCH/root
for doc in README.md ftp_monitor.schema.json ssh_monitor.schema.json examples/qel-ftp-probe.service \
  examples/qel-ftp-probe.timer examples/ftp-probe.json examples/ssh-check.json examples/nagios-commands.cfg \
  examples/icinga2-commands.conf; do
  [ -f "$ROOT/usr/share/doc/qel-monitors/$doc" ] || fail "usr/share/doc/qel-monitors/$doc is missing"
done

for program in ftp_monitor ssh_monitor; do
  binary=$ROOT/usr/bin/$program
  [ -x "$binary" ] || fail "usr/bin/$program is missing"
  "$binary" -h </dev/null >"$SCRATCH/help.out" 2>"$SCRATCH/help.err" || fail "$program -h failed"
  grep -q '^Command Name: ' "$SCRATCH/help.err" || fail "$program -h printed no help: $(cat "$SCRATCH/help.err")"

  page=$ROOT/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "usr/share/man/man1/$program.1.gz is missing"
  # -ww turns on every groff warning: a malformed page must not pass as one that only looks odd.
  zcat "$page" | groff -man -Tutf8 -ww -z 2>"$SCRATCH/groff.err" || fail "groff cannot read the page of $program"
  [ ! -s "$SCRATCH/groff.err" ] || fail "groff warns about the page of $program: $(cat "$SCRATCH/groff.err")"
  zcat "$page" | groff -man -Tutf8 -rLL=2000n -rHY=0 2>/dev/null | sed 's/.\x08//g' >"$SCRATCH/page.txt"
  for section in SYNOPSIS OPTIONS 'INPUT ON STANDARD INPUT' 'RESULT DOCUMENT' 'ERROR KEYS' 'OUTPUT FORMATS' \
    'EXIT STATUS' EXAMPLES SECURITY; do
    grep -q "^$section" "$SCRATCH/page.txt" || fail "the page of $program has no $section section"
  done
  # Every flag of the help text, and every result member and error key of the schema, is on the page.
  while read -r flag; do
    grep -qe "$flag" "$SCRATCH/page.txt" || fail "the page of $program does not name $flag"
  done < <(sed -n 's/^Flags: \(-[A-Za-z0-9]\), \(--[A-Za-z0-9-]*\)$/\1\n\2/p' "$SCRATCH/help.err")
  while read -r key; do
    grep -qF "$key" "$SCRATCH/page.txt" || fail "the page of $program does not explain $key"
  done < <(schema_keys "$ROOT/usr/share/doc/qel-monitors/$program.schema.json")
done
echo "package $(basename "$deb"): both programs and their man pages are in place"

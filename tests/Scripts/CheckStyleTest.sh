#!/usr/bin/env bash
# Runs scripts/check-style on a small git tree with the project's style files: it must pass on files in
# style, fail on each kind of finding, and ignore what is not tracked or not a shell script.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0

# Sample contents, by name.
declare -A SAMPLE
SAMPLE[good_cpp]='int Answer()
{
    return 42;
}
'
SAMPLE[bad_cpp]='int Answer() { int  x=42; return x; }
'
# shellcheck disable=SC2016 # the samples are script texts, not to be expanded here
SAMPLE[good_sh]='#!/usr/bin/env bash
echo "$1"
'
# shellcheck disable=SC2016
SAMPLE[bad_sh]='#!/bin/sh
echo $1
'
SAMPLE[bad_py]='#!/usr/bin/env python3
print( "not a shell script" )
'

# new_tree: an empty git tree holding only the project's style files.
new_tree() {
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree"
  cp "$ROOT/.clang-format" "$ROOT/.shellcheckrc" "$WORK/tree/"
  git -C "$WORK/tree" init -q
}

# put PATH TEXT [tracked|untracked]
put() {
  mkdir -p "$(dirname "$WORK/tree/$1")"
  printf '%s' "$2" >"$WORK/tree/$1"
  [ "${3:-tracked}" = tracked ] && git -C "$WORK/tree" add -- "$1"
  return 0
}

# check_case EXPECTED_RC EXPECTED_TEXT DESCRIPTION SETUP...: each SETUP word is 'PATH=SAMPLE[:untracked]'.
check_case() {
  local want=$1 text=$2 what=$3 rc=0 item path sample mode
  shift 3
  new_tree
  for item in "$@"; do
    path=${item%%=*}
    sample=${item#*=}
    mode=tracked
    if [[ "$sample" == *:untracked ]]; then
      sample=${sample%:untracked}
      mode=untracked
    fi
    put "$path" "${SAMPLE[$sample]}" "$mode"
  done
  "$ROOT/scripts/check-style" "$WORK/tree" >"$WORK/out" 2>&1 || rc=$?
  if [ "$rc" -eq "$want" ] && grep -qF -- "$text" "$WORK/out"; then
    passed=$((passed + 1))
    echo "ok     $what"
  else
    failed=$((failed + 1))
    echo "FAILED $what: exit $rc (expected $want), output should hold '$text':"
    sed 's/^/       | /' "$WORK/out"
  fi
}

check_case 0 "in style" "files in style pass" \
  src/Answer.cpp=good_cpp src/Answer.h=good_cpp scripts/run=good_sh lib/helpers.sh=good_sh
check_case 1 "src/Answer.cpp" "a badly formatted C++ source fails and is named" \
  src/Answer.cpp=bad_cpp scripts/run=good_sh
check_case 1 "src/Answer.h" "a badly formatted header fails and is named" \
  src/Answer.h=bad_cpp
check_case 1 "SC2086" "a shellcheck finding in a script found by its first line fails" \
  src/Answer.cpp=good_cpp scripts/run=bad_sh
check_case 1 "SC2086" "a shellcheck finding in a .sh file fails" \
  lib/helpers.sh=bad_sh
check_case 0 "in style" "untracked files and scripts of other languages are not checked" \
  src/Answer.cpp=good_cpp src/Scratch.cpp=bad_cpp:untracked scripts/scratch=bad_sh:untracked \
  scripts/tool=bad_py

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

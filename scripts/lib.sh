# shellcheck shell=bash
# Shared by the project's scripts: where things are and how a build is made.
QEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QEL_ROOT

# qel_build DIR [cmake args...]: configure and build one tree.
qel_build() {
  local dir=$1
  shift
  cmake -S "$QEL_ROOT" -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

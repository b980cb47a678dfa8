# shellcheck shell=bash
# Shared by the project's scripts: where things are and how a build is made.
QEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QEL_ROOT

# qel_build DIR [cmake args...]: configure and build one tree.
# ccache, when installed, makes every build after the first one of a machine mostly a cache read, also from
# another checkout (CI builds a fresh clone each time): paths are hashed relative to the checkout, and the
# working directory is left out of the hash (it only names where debug information was first built).
qel_build() {
  local dir=$1 launcher=()
  shift
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$QEL_ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  fi
  cmake -S "$QEL_ROOT" -B "$dir" -G Ninja -Wno-dev "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

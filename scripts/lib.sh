# shellcheck shell=bash
# Shared by the project's scripts: where things are and how a build is made.
QEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QEL_ROOT

# qel_build DIR [cmake args...]: configure and build one tree.
# ccache, when installed, makes every build after the first one of a machine mostly a cache read.
qel_build() {
  local dir=$1 launcher=()
  shift
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$QEL_ROOT" -B "$dir" -G Ninja -Wno-dev "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Shared by the scripts: configure and build one build folder.
# usage: brio_build <build-dir> [cmake options...] [-- targets...]
#   Without targets, everything of the folder is built.
# BRIO_JOBS (read at each call) caps the parallel compile jobs; default: all cores.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${BRIO_JOBS:-$(nproc)}"

# The main build: scripts/test builds all of it and scripts/demo only the
# player, from the same folder and options, so whoever runs both waits for
# one library build.
main_build="${BRIO_BUILD_DIR:-$root/build/test}"
main_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIO_TESTS=ON)

brio_build() {
  local dir="$1"; shift
  local options=() targets=()
  while (($#)) && [[ "$1" != -- ]]; do options+=("$1"); shift; done
  (($#)) && shift
  targets=("$@")
  jobs="${BRIO_JOBS:-$(nproc)}"
  cmake -S "$root" -B "$dir" -G Ninja -DBRIO_WERROR="${BRIO_WERROR:-ON}" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}

# A build folder configured with another C++ compiler than `compiler` starts
# afresh (CMake cannot switch the compiler of an existing folder).
brio_use_compiler() {
  local dir="$1" compiler="$2"
  local cache="$dir/CMakeCache.txt"
  if [[ -f "$cache" ]] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$compiler\$" "$cache"; then
    rm -rf "$dir"
  fi
}

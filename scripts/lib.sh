# Shared by the scripts: configure and build one build folder.
# usage: brio_build <build-dir> [cmake options...]
# BRIO_JOBS (read at each call) caps the parallel compile jobs; default: all cores.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${BRIO_JOBS:-$(nproc)}"
brio_build() {
  local dir="$1"; shift
  jobs="${BRIO_JOBS:-$(nproc)}"
  cmake -S "$root" -B "$dir" -G Ninja -DBRIO_WERROR="${BRIO_WERROR:-ON}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Shared by scripts/run and scripts/test: install what is missing, configure and build.
set -euo pipefail

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

QV_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  protobuf-compiler libprotobuf-dev
  libgflags-dev libspdlog-dev libfmt-dev
  libdw-dev libbackward-cpp-dev zlib1g-dev
  libboost-context-dev nlohmann-json3-dev libconcurrentqueue-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev liblz4-dev lz4 libode-dev
)

qv_install_packages() {
  local missing=()
  for p in "${QV_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# qv_build DIR [cmake options...]: configures and builds, then says how much the compiler
# cache served.
qv_build() {
  local dir="$1"; shift
  local before after
  before=$(qv_cache_counts)
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
  after=$(qv_cache_counts)
  if [ -n "$before" ] && [ -n "$after" ]; then
    read -r h0 m0 <<< "$before"
    read -r h1 m1 <<< "$after"
    echo "Compiler cache: $((h1 - h0)) hits, $((m1 - m0)) misses"
  fi
}

# qv_cache_counts: "HITS MISSES" of the compiler cache so far (nothing without ccache).
qv_cache_counts() {
  command -v ccache > /dev/null || return 0
  ccache --print-stats | awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ {h += $2} $1 == "cache_miss" {m = $2}
                             END {print h + 0, m + 0}'
}

# qv_timed WHAT COMMAND...: runs the command and says how long it took, whether it passed or not.
qv_timed() {
  local what="$1"; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "$what took $((SECONDS - start)) s"
  return $status
}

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

# qv_build DIR [cmake options...]
qv_build() {
  local dir="$1"; shift
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

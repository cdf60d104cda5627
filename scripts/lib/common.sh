# SPDX-License-Identifier: MIT
# Shared by scripts/run, scripts/test and scripts/bench: where things are, and the
# packages every build needs. Installs only what is missing and says nothing when
# everything is already there.

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

QUORVEL_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev ccache mold
    qt6-base-dev libgl-dev fonts-dejavu-core
    libcli11-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    iproute2 util-linux dpkg-dev
    python3 appstream desktop-file-utils
    libmosquitto-dev libtomlplusplus-dev curl
    mosquitto mosquitto-clients openssl systemd strace
)
# The Windows build, its tests under Wine, and lintian: scripts/test installs these while its
# first build compiles.
QUORVEL_LATER_PACKAGES=(
    g++-mingw-w64-x86-64-posix googletest wine64 wine nsis xvfb xauth xdotool lintian
)

# quorvel_install_packages [package...]: every package of both lists, and these.
quorvel_install_packages() {
    quorvel_install "${QUORVEL_PACKAGES[@]}" "${QUORVEL_LATER_PACKAGES[@]}" "$@"
}

# quorvel_install <package...>: those of them that are missing.
quorvel_install() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "missing packages: ${missing[*]} (run as root to install them)" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    # Another run may be installing at the same moment: runs of ours take turns, and apt waits for
    # anyone else's locks instead of failing.
    local lock wait_for_locks=(-o DPkg::Lock::Timeout=900)
    exec {lock}>/tmp/quorvel-packages.lock
    flock "$lock"
    "${sudo[@]}" apt-get "${wait_for_locks[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_locks[@]}" install -y -qq \
        "${missing[@]}" >/dev/null
    exec {lock}>&-
}

# quorvel_build <build dir> [cmake options...]: configure once, then build everything, or
# only QUORVEL_BUILD_TARGET when that is set; QUORVEL_NICE lowers the compilers' priority.
quorvel_build() {
    local dir="$1"
    shift
    cmake -S "$QUORVEL_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    nice -n "${QUORVEL_NICE:-0}" cmake --build "$dir" -j "$(nproc)" \
        ${QUORVEL_BUILD_TARGET:+--target "$QUORVEL_BUILD_TARGET"}
}

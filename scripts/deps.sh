#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config libsdl2-dev libbox2d-dev libpng-dev
      libturbojpeg0-dev libfreetype-dev nlohmann-json3-dev libpugixml-dev libstb-dev
      libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-noto-color-emoji
      clang libclang-rt-14-dev
      xvfb xdotool x11-apps python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: scripts/deps.sh run|test|bench|fuzz
set -euo pipefail
kind=${1:-run}
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libpugixml-dev libvorbis-dev
      libpng-dev libcurl4-openssl-dev libx11-dev libgl-dev libgl1-mesa-dri python3)
case "$kind" in
  test) pkgs+=(libgtest-dev libgmock-dev xvfb xauth xdotool glslang-tools lld clang libclang-rt-14-dev openssl) ;;
  bench) pkgs+=(libchipmunk-dev) ;;
  fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "==> packages: all present"
  exit 0
fi
echo "==> installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

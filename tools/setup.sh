#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Safe to run again:
# it does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-dev  # tools/fuzz.sh: clang and its libFuzzer runtime
  libsdl2-dev libimgui-dev libstb-dev
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libcurl4-openssl-dev
  xvfb xauth xdotool libgl1-mesa-dri fonts-dejavu-core libgl-dev libopengl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev  # the services tests' local HTTP server
  netpbm  # tools/screenshots.sh --docs: the README's small pictures
  locales
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number-format tests check that texts keep the dot under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

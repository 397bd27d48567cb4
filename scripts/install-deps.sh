#!/usr/bin/env bash
# Installs what building and testing TELVO needs, from Debian's packages.
# As root it runs apt-get; otherwise it prints the one line to run and stops.
set -euo pipefail

packages=(cmake ninja-build g++ make googletest libgtest-dev libgmock-dev
          libvterm-dev pkg-config tmux screen attr clang libclang-rt-14-dev libbenchmark-dev
          fiu-utils util-linux python3 zsh fish mandoc)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "TELVO needs these packages. Run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

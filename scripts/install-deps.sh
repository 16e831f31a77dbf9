#!/usr/bin/env bash
# Installs what building, running and testing sk100 needs, where it is missing (Debian).
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev \
           libbenchmark-dev libarchive-dev libssl-dev libarchive-tools tmux unzip groff-base dpkg-dev \
           file strace; do
  have_pkg "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

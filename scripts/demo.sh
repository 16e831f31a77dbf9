#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo tree if there is none, and starts sk100 on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sk100
[ -d demo ] || scripts/make-demo.sh demo
cd demo/C/BBS
export SKDRIVES="C=$top/demo/C;D=$top/demo/D"
exec "$top/build/sk100" "$@"

#!/usr/bin/env bash
# Configures and builds Brindle into build/ (warnings are errors); arguments
# are further cache settings (-DBRINDLE_UPDATE_URL=...).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLE_WERROR=ON "$@" >/dev/null
cmake --build build --parallel

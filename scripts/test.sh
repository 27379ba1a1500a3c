#!/usr/bin/env bash
# Installs what is missing, builds Brindle and runs every test, with no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
# Smoke-run the command-line tool headless.
build/bin/brindle-cli --help >/dev/null

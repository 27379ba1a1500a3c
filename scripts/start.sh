#!/usr/bin/env bash
# Installs what is missing, builds Brindle and opens its window; files given
# as arguments are listed, as "Open with" does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/bin/brindle "$@"

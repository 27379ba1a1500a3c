#!/usr/bin/env bash
# Builds the Debian package build/brindle_VERSION_ARCH.deb: the build of
# scripts/build.sh (the one the tests run), installed for /usr with its
# binaries stripped and packed by CPack (cmake/Package.cmake). The package
# has no update check: its version comes from the distribution, so it is
# built with an empty update address (no check, no preference for it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DBRINDLE_UPDATE_URL=
rm -f build/brindle_*.deb
cpack --config build/CPackConfig.cmake -B build >/dev/null
ls build/brindle_*.deb

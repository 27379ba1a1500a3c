#!/usr/bin/env bash
# Installs what is missing, builds Brindle and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/bin/brindle ]; then
  exec build/bin/brindle "$@"
fi
# No window yet: prepare the user's template library as the application's
# start-up does, list it and show each template's settings.
build/bin/brindle-cli --help
echo
echo "Templates in ${XDG_DOCUMENTS_DIR:-$HOME/Documents}/Brindle/templates:"
build/bin/brindle-cli templates | while IFS= read -r name; do
  echo "== $name"
  build/bin/brindle-cli show "$name"
done

#!/usr/bin/env bash
# Installs what is missing, builds Brindle and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/bin/brindle ]; then
  exec build/bin/brindle "$@"
fi
# No window yet: show the command-line tool and the user's templates.
build/bin/brindle-cli --help
library="${XDG_DOCUMENTS_DIR:-$HOME/Documents}/Brindle/templates"
shopt -s nullglob
for record in "$library"/*_conf.plist; do
  echo "== $(basename "$record" _conf.plist)"
  build/bin/brindle-cli show --record "$record"
done

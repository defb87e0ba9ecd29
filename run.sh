#!/usr/bin/env bash
# Installs the packages, builds, and starts the program from the program folder build/bin.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
if [ ! -x build/bin/ActionStudio ]; then
    echo "The program ActionStudio is not built yet; the libraries and tests are in build/."
    exit 0
fi
exec build/bin/ActionStudio "$@"

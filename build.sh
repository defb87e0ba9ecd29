#!/usr/bin/env bash
# Installs the packages, configures and builds into build/ (the program folder is build/bin).
# Extra arguments go to CMake's configure step, e.g. -DSANITIZE=address,undefined.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

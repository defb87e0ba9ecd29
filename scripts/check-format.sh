#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format (nothing is changed).
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find . -path ./build -prune -o -path ./build-fuzz -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
echo "$files" | xargs clang-format --dry-run --Werror

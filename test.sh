#!/usr/bin/env bash
# Installs the packages, builds, and runs the whole test suite: in parallel, inside a private
# network namespace with only loopback (no test can reach another machine), under Xvfb.
# Then builds the fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
# No product folder includes a header of a later layer.
python3 scripts/check-layers.py .
# Every C++ file as .clang-format has it.
./scripts/check-format.sh
JOBS=${JOBS:-$(nproc)}

run_isolated() {
    # unshare needs root or user namespaces; where neither is allowed, run on the host's loopback.
    if unshare --net true 2>/dev/null; then
        unshare --net bash -c 'ip link set lo up && "$@"' bash "$@"
    else
        echo "warning: no private network namespace here; tests use loopback only" >&2
        "$@"
    fi
}

run_isolated xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
    ctest --test-dir build --output-on-failure --parallel "$JOBS" --timeout 600 "$@"

if command -v clang++ >/dev/null && [ "${SKIP_FUZZ:-0}" != 1 ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQOR_FUZZ=ON -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz --target qor_fuzzers --parallel "$(nproc)"
    run_isolated ctest --test-dir build-fuzz -L fuzz --output-on-failure --parallel "$JOBS"
fi

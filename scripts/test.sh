#!/usr/bin/env bash
# Installs what is missing, builds Imagiscopia with its tests and runs the
# whole suite with CTest; exits non-zero on any failure.
#   scripts/test.sh              Release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer
#                                build in build-asan/, running the tests of
#                                every layer and catalogue group; it compiles
#                                each source of src/ on its own, outside the
#                                unity batches, so a missing include fails it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
. "$root/scripts/jobs.sh"
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  layers="cvfile common platform data calls controls datacontrols catalog dialogs models traincascade tools app tours x11"
  BUILD_TARGETS="$(printf 'test_%s ' $layers)" \
  "$root/scripts/build.sh" "$dir" -DIMAGISCOPIA_SANITIZE=ON -DIMAGISCOPIA_BENCH=OFF -DCMAKE_BUILD_TYPE=Release \
    -DIMAGISCOPIA_UNITY_SRC=OFF
  ctest --test-dir "$dir" --output-on-failure -j "$(imagiscopia_test_jobs)" -R "^test_($(echo $layers | tr ' ' '|'))(_[a-z0-9]+)?\$"
else
  dir="$root/build"
  "$root/scripts/build.sh" "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(imagiscopia_test_jobs)"
fi

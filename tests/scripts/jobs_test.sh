#!/usr/bin/env bash
# The build and test scripts run as many jobs as CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL say, and every core when they are unset or not numbers.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0

# expect <description> <wanted> <command...>
expect() {
  local what="$1" wanted="$2"; shift 2
  local got
  got="$("$@" 2>/dev/null)"
  if [ "$got" != "$wanted" ]; then
    echo "FAILED: $what: got '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}

jobs() { # jobs <build|test> [VAR=value...]
  local kind="$1"; shift
  env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL "$@" \
    bash -c ". '$root/scripts/jobs.sh'; imagiscopia_${kind}_jobs"
}

cores="$(nproc)"
expect "build, unset" "$cores" jobs build
expect "build, level 3" 3 jobs build CMAKE_BUILD_PARALLEL_LEVEL=3
expect "build, not a number" "$cores" jobs build CMAKE_BUILD_PARALLEL_LEVEL=many
expect "build, zero" "$cores" jobs build CMAKE_BUILD_PARALLEL_LEVEL=0
expect "tests follow the build's level" 3 jobs test CMAKE_BUILD_PARALLEL_LEVEL=3
expect "tests, own level" 5 jobs test CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=5
expect "tests, unset" "$cores" jobs test

# A value that is not a number is said, not silently dropped.
said="$(env CMAKE_BUILD_PARALLEL_LEVEL=many bash -c ". '$root/scripts/jobs.sh'; imagiscopia_build_jobs" 2>&1 >/dev/null)"
case "$said" in
  *"CMAKE_BUILD_PARALLEL_LEVEL=\"many\" is not a positive number of jobs"*) ;;
  *) echo "FAILED: a bad level is not reported: '$said'"; failures=$((failures + 1)) ;;
esac

# build.sh hands the level to the build tool (cmake is replaced by a recorder).
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\necho "$@" >> "%s/calls"\n' "$fake" > "$fake/cmake"
chmod +x "$fake/cmake"
PATH="$fake:$PATH" CMAKE_BUILD_PARALLEL_LEVEL=2 bash "$root/scripts/build.sh" "$fake/build" >/dev/null
if ! grep -q -- "--build $fake/build --parallel 2" "$fake/calls"; then
  echo "FAILED: build.sh does not build with 2 jobs: $(cat "$fake/calls")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit "$failures"

# Sourced by the build and test scripts: how many jobs they run at once.
#   CMAKE_BUILD_PARALLEL_LEVEL  compile and link jobs (default: every core);
#                               a machine with little memory needs fewer, as
#                               each compile job takes up to about 1 GB
#   CTEST_PARALLEL_LEVEL        test programs run at once (default: as many
#                               as the build's jobs)

# Prints the value of the variable named $1 when it is a positive whole
# number, else $2; a value that is set but not a number is reported.
imagiscopia_positive_or() {
  local name="$1" fallback="$2" value="${!1:-}"
  if [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "$value"
  else
    if [ -n "$value" ]; then
      echo "$name=\"$value\" is not a positive number of jobs; using $fallback" >&2
    fi
    echo "$fallback"
  fi
}

imagiscopia_build_jobs() {
  imagiscopia_positive_or CMAKE_BUILD_PARALLEL_LEVEL "$(nproc)"
}

imagiscopia_test_jobs() {
  imagiscopia_positive_or CTEST_PARALLEL_LEVEL "$(imagiscopia_build_jobs 2>/dev/null)"
}

#!/usr/bin/env bash
# Configures and builds one build tree.  Usage: build.sh <build-dir> [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# One cache per user (ccache's default folder), shared by every clone: paths
# under the repository are hashed relative to it.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
. "$root/scripts/jobs.sh"
jobs="$(imagiscopia_build_jobs)"
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
# BUILD_TARGETS limits the build to some targets (space-separated).
cmake --build "$dir" --parallel "$jobs" ${BUILD_TARGETS:+--target $BUILD_TARGETS}

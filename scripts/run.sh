#!/usr/bin/env bash
# Installs what is missing, builds Imagiscopia (Release) and starts it.
# The program is installed into bin/ at the repository root, outside the
# build tree, so that a clean rebuild never touches the user's workspace.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
BUILD_TARGETS=imagiscopia "$root/scripts/build.sh" "$root/build"
cmake --install "$root/build" --prefix "$root/bin" >/dev/null
exec "$root/bin/imagiscopia" "$@"

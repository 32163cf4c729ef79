#!/usr/bin/env bash
# The build's include check (cmake/check_includes.cmake) refuses an include
# line of a layer the library may not use, names the file and the line, and
# lets through its own headers, those of the layers it may use, system
# headers and quoted names of no layer.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/catalog/helper"
source="$work/catalog/helper/Shapes.cpp"
check="$work/check.cmake"
stamp="$work/stamp"
cat > "$check" <<END
set(LAYER "imagiscopia_catalog_helper")
set(FOLDERS "common;calls;controls;datacontrols;dialogs;catalog;app")
set(ALLOWED "catalog/helper/;calls/;controls/;common/")
set(SOURCES "$source")
END

run() { cmake -DCHECK="$check" -DSTAMP="$stamp" -P "$root/cmake/check_includes.cmake" 2>&1; }

cat > "$source" <<'END'
#include "catalog/helper/Shapes.h"
#include "calls/RunArguments.h"
#  include "controls/ShapeBoundGroup.h"
#include "moc_Shapes.cpp"
#include <opencv2/core.hpp>
#include <datacontrols/NotAQuotedInclude.h>
END
rm -f "$stamp"
if ! output="$(run)" || [ ! -f "$stamp" ]; then
  echo "FAILED: allowed includes were refused: $output"
  failures=$((failures + 1))
fi

for forbidden in datacontrols/CtrlGroupNewDataPoly.h dialogs/DlgFunctionsCall.h app/MainFrame.h catalog/apps/MergeImages.h; do
  printf '#include "calls/RunArguments.h"\n#include "%s"\n' "$forbidden" > "$source"
  rm -f "$stamp"
  if output="$(run)" || [ -f "$stamp" ]; then
    echo "FAILED: #include \"$forbidden\" was let through"
    failures=$((failures + 1))
  elif ! grep -q "imagiscopia_catalog_helper includes headers of layers it may not use" <<<"$output" \
       || ! grep -q "Shapes.cpp: #include \"$forbidden\"" <<<"$output"; then
    echo "FAILED: the refusal of $forbidden does not name the file and line: $output"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "include check: all cases pass"
exit "$failures"

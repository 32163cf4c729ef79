#!/usr/bin/env bash
# The build's include check (cmake/check_includes.cmake) refuses an include
# line of a layer the library may not use, in either form (quoted or
# angle-bracket) and however its path is spelt (by the file a relative path
# reaches), names the file and the line, and lets through its own headers,
# those of the layers it may use (relative paths too), system headers and
# names of no layer.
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
set(ALLOWED "catalog/helper/;calls/;common/")
set(SOURCES "$source")
set(SRC "$work")
END

run() { cmake -DCHECK="$check" -DSTAMP="$stamp" -P "$root/cmake/check_includes.cmake" 2>&1; }

cat > "$source" <<'END'
#include "catalog/helper/Shapes.h"
#include "calls/RunArguments.h"
#  include "calls/ShapeBoundGroup.h"
#include "moc_Shapes.cpp"
#include <opencv2/core.hpp>
#include <QLabel>
#include "Shapes.h"
#include "./Shapes.h"
#include "../helper/Shapes.h"
#include "../../calls/RunArguments.h"
#include <calls/RunArguments.h>
#include "../../../outside/dialogs/Dlg.h"
END
rm -f "$stamp"
if ! output="$(run)" || [ ! -f "$stamp" ]; then
  echo "FAILED: allowed includes were refused: $output"
  failures=$((failures + 1))
fi

# Each line refused, and named as written (a relative path with the file it reaches).
while IFS='|' read -r forbidden shown; do
  printf '#include "calls/RunArguments.h"\n#include %s\n' "$forbidden" > "$source"
  rm -f "$stamp"
  if output="$(run)" || [ -f "$stamp" ]; then
    echo "FAILED: #include $forbidden was let through"
    failures=$((failures + 1))
  elif ! grep -q "imagiscopia_catalog_helper includes headers of layers it may not use" <<<"$output" \
       || ! grep -qF "Shapes.cpp: #include $forbidden$shown" <<<"$output"; then
    echo "FAILED: the refusal of $forbidden does not name the file and line: $output"
    failures=$((failures + 1))
  fi
done <<'END'
"controls/CtrlGroupParameter.h"|
"datacontrols/CtrlGroupNewDataPoly.h"|
"dialogs/DlgFunctionsCall.h"|
"app/MainFrame.h"|
"catalog/apps/MergeImages.h"|
<datacontrols/CtrlGroupNewDataPoly.h>|
<dialogs/DlgFunctionsCall.h>|
"../../dialogs/DlgFunctionsCall.h"| (src/dialogs/DlgFunctionsCall.h)
"../apps/MergeImages.h"| (src/catalog/apps/MergeImages.h)
"./../../app/MainFrame.h"| (src/app/MainFrame.h)
"calls/../dialogs/DlgFunctionsCall.h"| (src/dialogs/DlgFunctionsCall.h)
<calls/../dialogs/DlgFunctionsCall.h>| (src/dialogs/DlgFunctionsCall.h)
END

[ "$failures" -eq 0 ] && echo "include check: all cases pass"
exit "$failures"

#!/usr/bin/env bash
# The layers as the build's targets enforce them: compiled with the include directories of
# a layer's library (each argument LAYER=DIRS, the directories as the target has them),
# a source includes headers of its own folder and of those below it, and an include of a
# folder above it does not build; nor does any source climb out of its folder with "../".
# Usage: layers_test.sh CXX LAYER=DIRS ...
set -uo pipefail
cxx=$1
shift
# Bottom to top; tools (the snapshot tool) sees all but the window.
order=(platform gltools core examples window tools)
declare -A probe=([platform]=platform/text1252.h [gltools]=gltools/sphere_mesh.h [core]=core/number_text.h
                  [examples]=examples/examples.h [window]=window/unread.h [tools]=tools/snapshot_args.h)
declare -A sees=([platform]="platform" [gltools]="platform gltools" [core]="platform gltools core"
                 [examples]="platform gltools core examples" [window]="platform gltools core examples window"
                 [tools]="platform gltools core examples tools")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checked=0
for argument in "$@"; do
  layer=${argument%%=*}
  flags=()
  IFS=';' read -ra dirs <<<"${argument#*=}"
  for dir in "${dirs[@]}"; do [ -n "$dir" ] && flags+=("-I$dir"); done
  below=""
  for folder in ${sees[$layer]}; do below+="#include \"${probe[$folder]}\""$'\n'; done
  printf '%s' "$below" >"$work/$layer.cpp"
  if ! "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$work/$layer.cpp" 2>"$work/err"; then
    echo "$layer: its own and the lower folders' headers do not build:"
    cat "$work/err"
    failures=$((failures + 1))
  fi
  for folder in "${order[@]}"; do
    case " ${sees[$layer]} " in *" $folder "*) continue ;; esac
    printf '%s#include "%s"\n' "$below" "${probe[$folder]}" >"$work/$layer-$folder.cpp"
    checked=$((checked + 1))
    if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$work/$layer-$folder.cpp" 2>"$work/err"; then
      echo "$layer includes ${probe[$folder]} of the folder $folder above it, and it builds"
      failures=$((failures + 1))
    elif ! grep -q "${probe[$folder]}: No such file or directory" "$work/err"; then
      echo "$layer including ${probe[$folder]} failed otherwise than by not finding it:"
      cat "$work/err"
      failures=$((failures + 1))
    fi
  done
done
# A path that climbs out of the including file's folder would be found beside it, past
# the include directories: none of the layers' sources has one.
root=$(cd "$(dirname "$0")/.." && pwd)
if climbing=$(cd "$root" && grep -rnE '#[[:space:]]*include[[:space:]]*"[^"]*\.\./' "${order[@]}"); then
  echo "includes that climb out of their folder:"
  echo "$climbing"
  failures=$((failures + 1))
fi
echo "$# layers, $checked includes upwards tried, $failures wrong"
[ "$#" -eq "${#order[@]}" ] && [ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Every #include "..." of src/ keeps to the layers of docs/architecture.md: a file includes files of
# its own folder or of a lower layer, never of a higher one or of another folder of its own layer;
# FLTK's headers only in the windows, src/app and src/tools.
#   include_layers_test.sh SOURCE_DIR
set -euo pipefail
src=$1/src

# The layer of each folder of src/, lowest first.
declare -A layer=([platform]=0 [rollcall]=1 [classprep]=2 [reports]=2 [check]=2 [app]=3 [cli]=3 [tools]=3)

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  if [[ -z ${layer[$folder]+set} ]]; then
    fail "$relative: src/$folder is in no layer (add it to docs/architecture.md and to this test)"
    continue
  fi
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]FL/ && $folder != app && $folder != tools ]]; then
      fail "$relative:$number: FLTK is included outside src/app and src/tools: $line"
    fi
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    target=${included%%/*}
    # A header beside the file, or of a library found on the include path.
    [[ $included == */* && -n ${layer[$target]+set} ]] || continue
    [[ $target == "$folder" ]] && continue
    if ((layer[$target] > layer[$folder])); then
      fail "$relative:$number: includes $included, of a higher layer ($folder may include only lower layers)"
    elif ((layer[$target] == layer[$folder])); then
      fail "$relative:$number: includes $included, of $target beside it in the same layer"
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failures > 0)); then
  echo "$failures includes cross the layers" >&2
  exit 1
fi
echo "every include of $(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l) files keeps to the layers"

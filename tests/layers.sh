#!/usr/bin/env bash
# Checks that the source folders stay layers: a folder includes only folders below it in this
# order (folders that share a level do not include each other), every folder under the sources
# is in a layer, and the window's folder reaches continuous study and the sign-in only through the
# study session: of their folders it reads only the record's summary, which is plain data.
set -euo pipefail
src=${1:?usage: layers.sh SOURCE_FOLDER}
layers=(app program session portalcheck "study signin notices system" portal settings browser files)
window_may_include=(study/studyrecordsummary.h)

level_of() {
    local i folder
    for i in "${!layers[@]}"; do
        for folder in ${layers[$i]}; do
            [ "$folder" = "$1" ] && { echo "$i"; return; }
        done
    done
    echo "unknown"
}

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

# The included path of every include line, quoted or in angle brackets, however spaced.
includes_of() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^">]*\)[">].*/\1/p' "$1"
}

check_include() {
    local file=$1 folder=$2 level=$3 included=$4 target target_level
    case "$included" in
    ../* | */../*)
        fault "$file includes $included: an include names its folder, it does not climb"
        return 0
        ;;
    esac
    target=${included%%/*}
    [ "$target" = "$included" ] && return 0 # same folder, or from outside the sources
    [ -d "$src/$target" ] || return 0     # generated, or from outside the sources
    [ "$target" = "$folder" ] && return 0
    target_level=$(level_of "$target")
    if [ "$target_level" = unknown ]; then
        fault "$file includes $included: folder $target is in no layer"
    elif [ "$target_level" -le "$level" ]; then
        fault "$file includes $included: $target is not below $folder"
    elif [ "$folder" = app ] && { [ "$target" = study ] || [ "$target" = signin ]; } &&
        [[ " ${window_may_include[*]} " != *" $included "* ]]; then
        fault "$file includes $included: the window talks to the study session"
    fi
}

for dir in "$src"/*/; do
    folder=$(basename "$dir")
    level=$(level_of "$folder")
    if [ "$level" = unknown ]; then
        fault "$src/$folder: folder $folder is in no layer"
        continue
    fi
    while IFS= read -r -d '' file; do
        while IFS= read -r included; do
            check_include "$file" "$folder" "$level" "$included"
        done < <(includes_of "$file")
    done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ "$faults" -eq 0 ] && echo "every include runs downward"
exit $((faults > 0))

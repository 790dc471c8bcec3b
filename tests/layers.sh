#!/usr/bin/env bash
# Checks that the source folders stay layers: a folder includes only folders below it in this
# order (study and signin share a level and do not include each other), and the window's folder
# reaches continuous study and the sign-in only through the study session.
set -euo pipefail
src=${1:?usage: layers.sh SOURCE_FOLDER}
layers=(app program session portalcheck "study signin" portal settings browser files)

level_of() {
    local i
    for i in "${!layers[@]}"; do
        for folder in ${layers[$i]}; do
            [ "$folder" = "$1" ] && { echo "$i"; return; }
        done
    done
    echo "unknown"
}

faults=0
for file in "$src"/*/*.h "$src"/*/*.cpp; do
    folder=$(basename "$(dirname "$file")")
    level=$(level_of "$folder")
    if [ "$level" = unknown ]; then
        echo "$file: folder $folder is in no layer"
        faults=$((faults + 1))
        continue
    fi
    while IFS= read -r included; do
        target=${included%%/*}
        [ "$target" = "$included" ] && continue # same folder
        [ -d "$src/$target" ] || continue      # generated or from outside the sources
        target_level=$(level_of "$target")
        if [ "$target" != "$folder" ] && [ "$target_level" -le "$level" ]; then
            echo "$file includes $included: $target is not below $folder"
            faults=$((faults + 1))
        elif [ "$folder" = app ] && { [ "$target" = study ] || [ "$target" = signin ]; }; then
            echo "$file includes $included: the window talks to the study session"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
[ "$faults" -eq 0 ] && echo "every include runs downward"
exit $((faults > 0))

#!/usr/bin/env bash
# Feeds layers.sh small source trees, each with one file, and checks its verdict on each.
set -euo pipefail
layers=$(dirname "$0")/layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# folder, file name, the file's text, whether layers.sh must pass it
cases=(
    'app|a.cpp|#include "session/studysession.h"|pass'
    'app|a.cpp|#include <QObject>\n#include <qcoro/qcorotask.h>|pass'
    'app|a.cpp|#include "study/studyrecordsummary.h"|pass'
    'session|a.cpp|#include "notices/phonenotifier.h"|pass'
    'session|a.cpp|#include "app/mainwindow.h"|fail'
    'session|a.cpp|#include <app/mainwindow.h>|fail'
    'session|a.cpp|  #  include   "app/mainwindow.h"|fail'
    'session|a.cpp|#include"app/mainwindow.h"|fail'
    'session|a.cpp|#include "../app/mainwindow.h"|fail'
    'session/deeper|a.h|#include "app/mainwindow.h"|fail'
    'study|a.h|#include "signin/signin.h"|fail'
    'notices|a.h|#include "study/studyrecord.h"|fail'
    'session|a.cpp|#include "system/sleepinhibitor.h"|pass'
    'system|a.cpp|#include "notices/desktopnotifier.h"|fail'
    'app|a.cpp|#include "study/continuousstudy.h"|fail'
    'app|a.cpp|#include <signin/signin.h>|fail'
    'app|a.cpp|#include "stray/helper.h"|fail'
    'stray|a.cpp|#include <QObject>|fail'
)

folders=(app program session study signin notices system portal settings browser files)
faults=0
for entry in "${cases[@]}"; do
    IFS='|' read -r folder name text verdict <<<"$entry"
    rm -rf "${tree:?}"/*
    for f in "${folders[@]}"; do mkdir -p "$tree/$f"; done
    mkdir -p "$tree/$folder" "$tree/stray"
    [ "$folder" = stray ] || [[ "$text" == *stray/* ]] || rmdir "$tree/stray"
    printf '%b\n' "$text" >"$tree/$folder/$name"
    if bash "$layers" "$tree" >/dev/null; then got=pass; else got=fail; fi
    if [ "$got" != "$verdict" ]; then
        echo "$folder/$name with '$text': layers.sh said $got, should $verdict"
        faults=$((faults + 1))
    fi
done
[ "$faults" -eq 0 ] && echo "layers.sh judged all ${#cases[@]} trees right"
exit $((faults > 0))

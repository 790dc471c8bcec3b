#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that it lays out the program and its desktop
# files, valid, and nothing else of the build (no stand-in portal, tests or benchmarks).
# Usage: installtree.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/ombrix
    share/applications/org.ombrix.ombrix.desktop
    share/icons/hicolor/scalable/apps/org.ombrix.ombrix.svg
    share/man/man1/ombrix.1
    share/metainfo/org.ombrix.ombrix.metainfo.xml
)
installed=$(cd "$prefix" && find . -not -type d | sed 's|^\./||' | sort)
[ "$installed" = "$(printf '%s\n' "${expected[@]}")" ] ||
    fail "installed files differ from the expected ones:"$'\n'"$installed"

[ -x "$prefix/bin/ombrix" ] || fail "bin/ombrix is not executable"
[ "$("$prefix/bin/ombrix" --version)" = "ombrix $version" ] || fail "ombrix --version"
desktop=$prefix/share/applications/org.ombrix.ombrix.desktop
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_command" ] || fail "the desktop file's Exec '$exec_command' is not in bin/"
grep -qx "Icon=org.ombrix.ombrix" "$desktop" || fail "the desktop file names another icon"
grep -q "ombrix $version" "$prefix/share/man/man1/ombrix.1" || fail "the man page's version"

# Without the validators their checks are skipped.
# desktop-file-validate prints hints for a valid file: the entry has two main categories on purpose.
if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$desktop") || fail "desktop-file-validate: $report"
    problems=$(grep -v ": hint: " <<<"$report" || true)
    [ -z "$problems" ] || fail "desktop-file-validate: $problems"
else
    echo "SKIP: desktop-file-validate is not installed"
fi
# ombrix has no homepage yet; newer AppStream releases warn about that, and only that warning is
# let through.
if command -v appstreamcli >/dev/null; then
    metainfo=$prefix/share/metainfo/org.ombrix.ombrix.metainfo.xml
    if ! report=$(appstreamcli validate --no-net "$metainfo"); then
        problems=$(grep -E "^[EW]: " <<<"$report" | grep -v ": url-homepage-missing" || true)
        [ -z "$problems" ] || fail "appstreamcli validate: $report"
    fi
else
    echo "SKIP: appstreamcli is not installed"
fi
echo "PASS: the installed tree"

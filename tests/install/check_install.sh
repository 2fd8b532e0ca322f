#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that every file lands where a desktop
# looks for it, that the desktop entry and the metainfo name the installed files, and that both
# pass their validators.
# Usage: check_install.sh CMAKE BUILD_DIR APP_ID
set -euo pipefail
cmake=$1 build=$2 id=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

desktop=share/applications/$id.desktop
metainfo=share/metainfo/$id.metainfo.xml
sizes=(32 48 64 128 256)
manual=share/man/man1/velmora-prova.1.gz
expected=(bin/velmora bin/velmora-prova "$manual" "$desktop" "$metainfo"
    "share/icons/hicolor/scalable/apps/$id.svg")
for s in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png")
done

installed=$(find . -type f -o -type l | sed 's|^\./||' | sort)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) - <<<"$installed"; then
    fail "the installed files (>) differ from the expected ones (<)"
fi

[ -x bin/velmora ] || fail "bin/velmora is not executable"
version=$(bin/velmora-prova --version) || fail "bin/velmora-prova --version failed"
[[ $version == "velmora-prova "[0-9]* ]] || fail "bin/velmora-prova --version says: $version"

# man renders the manual without a warning from groff.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null) ||
    fail "man cannot show $manual: $warnings"
[ -z "$warnings" ] || fail "man --warnings on $manual: $warnings"

# The value of a key of the [Desktop Entry] group.
entry() {
    sed -n '/^\[Desktop Entry\]$/,/^\[/s/^'"$1"'=//p' "$desktop"
}

for key in Exec TryExec; do
    program=$(entry "$key")
    program=${program%% *}
    [ -n "$program" ] || fail "$desktop has no $key"
    [ -x "bin/$program" ] || fail "$key=$program names no program installed in bin/"
done

icon=$(entry Icon)
[ -n "$icon" ] || fail "$desktop has no Icon"

# Width and height from the header of a PNG file, as WxH.
png_size() {
    local bytes
    read -ra bytes < <(od -An -v -tu1 -N24 "$1" | tr "\n" " ")
    [ "${#bytes[@]}" -eq 24 ] || return 1
    [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return 1
    echo "$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))x$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))"
}

for s in "${sizes[@]}"; do
    png=share/icons/hicolor/${s}x${s}/apps/$icon.png
    [ -f "$png" ] || fail "Icon=$icon has no $png"
    size=$(png_size "$png") || fail "$png is not a PNG file"
    [ "$size" = "${s}x${s}" ] || fail "$png is $size pixels, not ${s}x${s}"
done
svg=share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$svg" ] || fail "Icon=$icon has no $svg"
grep -q '<svg[ >]' "$svg" || fail "$svg holds no SVG drawing"

report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
# Validates the metainfo and checks that the desktop entry it launches is installed.
appstreamcli validate-tree --no-net --strict . >/dev/null ||
    fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net . 2>&1)"
echo "installed and valid: ${expected[*]}"

#!/usr/bin/env bash
# The Windows downloads of one build tree: a portable zip and an MSI.
#
#   make_packages.sh BUILD_DIR x64|x86 OUT_DIR [VERSION]
#
# BUILD_DIR holds bin/Glowbench.exe and the CMake cache (for the version).
# OUT_DIR receives Glowbench-<version>-win64.zip / -win32.zip and the .msi
# of the same name. The zip holds one folder, Glowbench-<version>-win64, with
# Glowbench.exe, README.txt (Chinese and English) and LICENSE.txt; the MSI
# installs the same files and the installed marker (see glowbench.wxs).
# VERSION (x.y.z) replaces the project's version: the tests make a "newer"
# installer of the same program to try an upgrade.
set -euo pipefail

build_dir=$(cd "${1:?build dir}" && pwd)
arch=${2:?x64 or x86}
mkdir -p "${3:?out dir}"
out_dir=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)

case $arch in
x64) bits=64; upgrade_code=3C7E3A4B-6F0D-4C5E-9A51-7D2B8E0F1A64; strip=x86_64-w64-mingw32-strip ;;
x86) bits=32; upgrade_code=8B1F5C2D-0E47-4A93-B6D8-2F9A1C7E5B30; strip=i686-w64-mingw32-strip ;;
*) echo "make_packages.sh: arch is x64 or x86, not $arch" >&2; exit 2 ;;
esac

version=${4:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "no project version in $build_dir" >&2; exit 1; }
exe=$build_dir/bin/Glowbench.exe
[ -f "$exe" ] || { echo "no $exe" >&2; exit 1; }

name=Glowbench-$version-win$bits
stage=$out_dir/stage-win$bits
rm -rf "$stage" "$out_dir/$name.zip" "$out_dir/$name.msi"
mkdir -p "$stage/$name"

# Windows' own line ends; the README starts with a byte order mark so that
# Notepad reads its Chinese as UTF-8.
crlf() { sed 's/\r$//; s/$/\r/'; }
"$strip" -o "$stage/$name/Glowbench.exe" "$exe"
{ printf '\357\273\277'; sed "s/@PROJECT_VERSION@/$version/" "$here/README.txt" | crlf; } \
  >"$stage/$name/README.txt"
# The licence text of the copyright file, as a plain text file.
{
  echo "Copyright $(sed -n 's/^Copyright: //p' "$src/packaging/copyright" | head -1)"
  echo
  awk '/^License: MIT$/ { n++ } n == 2 && !/^License:/' "$src/packaging/copyright" |
    sed 's/^ //; s/^\.$//'
} | crlf >"$stage/$name/LICENSE.txt"
printf 'Installed by the Glowbench installer: settings live in %%APPDATA%%\\glowbench.\r\n' \
  >"$stage/Glowbench.exe.installed"

# The portable zip: one folder of its own, no installed marker.
(cd "$stage" && TZ=UTC zip -q -X -r "$out_dir/$name.zip" "$name")

# The MSI; then its shortcut takes its name and tip from the program's
# string tables (IDS_MENU_NAME 2400, IDS_MENU_TIP 2401 in
# src/win32/res/resource.h), which wixl cannot write itself.
# (wixl takes the sources' paths relative to the folder it runs in.)
(cd "$stage" && wixl -a "$arch" -o "$out_dir/$name.msi" \
  -D Version="$version" -D UpgradeCode="$upgrade_code" \
  -D Exe="$name/Glowbench.exe" -D Marker=Glowbench.exe.installed \
  -D License="$name/LICENSE.txt" -D Readme="$name/README.txt" \
  "$here/glowbench.wxs")
msibuild "$out_dir/$name.msi" -q "UPDATE Shortcut SET DisplayResourceDLL='[#GlowbenchExe]', \
DisplayResourceId=2400, DescriptionResourceDLL='[#GlowbenchExe]', DescriptionResourceId=2401 \
WHERE Shortcut='Menu'"
rm -rf "$stage"
echo "$out_dir/$name.zip"
echo "$out_dir/$name.msi"

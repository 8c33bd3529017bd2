#!/usr/bin/env bash
# The Debian package as a technician gets it.
#
#   package_test.sh build    BUILD_DIR PKG_DIR   CPack builds the .deb into PKG_DIR
#   package_test.sh contents BUILD_DIR PKG_DIR   control fields and installed files
#   package_test.sh lintian  BUILD_DIR PKG_DIR   lintian --pedantic reports no error
#                                                and no warning
#   package_test.sh metainfo BUILD_DIR PKG_DIR   appstreamcli accepts the metainfo
#   package_test.sh manpage  BUILD_DIR PKG_DIR   the manual page matches the program
#   package_test.sh settings BUILD_DIR PKG_DIR   the installed program, started by
#                                                a user on a private X server, keeps
#                                                its settings where that user can write
#
# Exit status 0 passes, 77 skips (a tool is missing), anything else fails.
set -euo pipefail

mode=${1:?mode}
build_dir=$(cd "${2:?build dir}" && pwd)
pkg_dir=${3:?package dir}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"
}

# The project's version, as CPack was configured with it.
project_version() {
  sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake"
}

the_banner_deb() {
  local debs=("$pkg_dir"/glowbench-banner_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one glowbench-banner_*.deb in $pkg_dir"
  echo "${debs[0]}"
}

the_deb() {
  local debs=("$pkg_dir"/glowbench_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one glowbench_*.deb in $pkg_dir"
  echo "${debs[0]}"
}

do_build() {
  need cpack
  need dpkg-deb
  rm -rf "$pkg_dir"
  mkdir -p "$pkg_dir"
  cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$pkg_dir" >"$pkg_dir/cpack.log" 2>&1 ||
    { cat "$pkg_dir/cpack.log" >&2; fail "cpack"; }
  local deb
  deb=$(the_deb)
  echo "built $deb"
}

do_contents() {
  need dpkg-deb
  local deb version field
  deb=$(the_deb)
  version=$(project_version)
  [ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in CPackConfig.cmake"

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = glowbench ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version '$(field Version)', project $version"
  [ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
  [[ "$(field Maintainer)" == "Glowbench <support@glowbench.example>" ]] ||
    fail "Maintainer is '$(field Maintainer)'"
  [ -n "$(field Description | sed -n 2p)" ] || fail "Description has no extended text"
  local depends
  depends=$(field Depends)
  # Named by hand: the fonts of the Chinese texts. Found by dpkg-shlibdeps:
  # the C library and Qt's widgets.
  for dep in fonts-wqy-microhei libc6 libqt6widgets6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
  done
  # The browser engine is the banner helper's alone: recommended, not needed.
  ! grep -q webengine <<<"$depends" || fail "glowbench depends on the browser engine: $depends"
  grep -Eq '(^|, )glowbench-banner(,|$)' <<<"$(field Recommends)" ||
    fail "Recommends lacks glowbench-banner: $(field Recommends)"
  local banner
  banner=$(the_banner_deb)
  [ "$(dpkg-deb -f "$banner" Package)" = glowbench-banner ] || fail "banner package name"
  [ "$(dpkg-deb -f "$banner" Version)" = "$version" ] || fail "banner package version"
  grep -Fq "glowbench (= $version)" <<<"$(dpkg-deb -f "$banner" Depends)" ||
    fail "glowbench-banner does not depend on glowbench (= $version)"
  grep -q libqt6webengine <<<"$(dpkg-deb -f "$banner" Depends)" ||
    fail "glowbench-banner does not depend on the browser engine"
  local banner_listing
  banner_listing=$(dpkg-deb -c "$banner")
  grep -Eq '^-rwxr-xr-x root/root .* \./usr/libexec/glowbench/glowbench-banner$' <<<"$banner_listing" ||
    fail "glowbench-banner lacks its helper"
  grep -Eq ' \./usr/share/doc/glowbench-banner/copyright$' <<<"$banner_listing" ||
    fail "glowbench-banner lacks its copyright file"

  local listing
  listing=$(dpkg-deb -c "$deb")
  expect_file() { # mode path
    grep -Eq "^$1 root/root .* \./$2\$" <<<"$listing" || fail "package lacks $1 root/root ./$2"
  }
  expect_file -rwxr-xr-x usr/bin/glowbench
  ! grep -q 'glowbench-banner$' <<<"$listing" || fail "glowbench carries the banner helper"
  expect_file -rw-r--r-- usr/share/metainfo/example.glowbench.glowbench.metainfo.xml
  expect_file -rw-r--r-- usr/share/applications/glowbench.desktop
  expect_file -rw-r--r-- usr/share/icons/hicolor/scalable/apps/glowbench.svg
  local sizes="16 22 24 32 48 64 128 256"
  for n in $sizes; do
    expect_file -rw-r--r-- "usr/share/icons/hicolor/${n}x${n}/apps/glowbench.png"
  done
  expect_file -rw-r--r-- usr/share/man/man1/glowbench.1.gz
  expect_file -rw-r--r-- usr/share/doc/glowbench/copyright
  expect_file -rw-r--r-- usr/share/doc/glowbench/changelog.gz
  local odd_dirs
  odd_dirs=$(grep '^d' <<<"$listing" | grep -v '^drwxr-xr-x root/root' || true)
  [ -z "$odd_dirs" ] || fail "folders not drwxr-xr-x root/root: $odd_dirs"

  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  local root=$scratch
  dpkg-deb -x "$deb" "$root"

  # The menu entry: our name, our icon, a command that the package installs.
  local entry=$root/usr/share/applications/glowbench.desktop
  # English by default, Chinese on every Chinese desktop (zh_CN, and zh for
  # the other regions).
  grep -qx 'Name=ZarvexLED Tester' "$entry" || fail "desktop entry Name"
  grep -qx 'Name\[zh_CN\]=ZarvexLED调试器' "$entry" || fail "desktop entry Name[zh_CN]"
  grep -qx 'Name\[zh\]=ZarvexLED调试器' "$entry" || fail "desktop entry Name[zh]"
  grep -qx 'Icon=glowbench' "$entry" || fail "desktop entry Icon"
  grep -Eq '^GenericName=.+' "$entry" || fail "desktop entry GenericName"
  grep -Eq '^Categories=(.*;)?Utility;' "$entry" || fail "desktop entry Categories"
  local exec
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not in /usr/bin of the package"
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
  fi

  # Every PNG has the size of the folder it is installed in.
  if command -v identify >/dev/null 2>&1; then
    for n in $sizes; do
      local got
      got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${n}x${n}/apps/glowbench.png")
      [ "$got" = "${n}x${n}" ] || fail "icon in ${n}x${n} is $got"
    done
  fi

  # Compressed documents are whole and carry the version.
  gzip -t "$root/usr/share/man/man1/glowbench.1.gz" || fail "manual page is not a whole gzip file"
  zcat "$root/usr/share/man/man1/glowbench.1.gz" | head -1 | grep -qF "Glowbench $version" ||
    fail "manual page does not name version $version"
  zcat "$root/usr/share/doc/glowbench/changelog.gz" | head -1 | grep -qF "glowbench ($version)" ||
    fail "changelog does not start with version $version"
  head -1 "$root/usr/share/doc/glowbench/copyright" |
    grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright file is not machine-readable"

  # An installed program does not point at the build tree.
  if command -v readelf >/dev/null 2>&1; then
    ! readelf -d "$root/usr/bin/glowbench" | grep -Eq '\((RPATH|RUNPATH)\)' ||
      fail "installed program has an RPATH"
  fi
  echo "contents ok"
}

do_lintian() {
  need lintian
  local deb out
  deb=$(the_deb)
  # Pedantic, as a distribution's maintainer runs it; information tags are
  # not shown (see README: binary-has-unneeded-section, a false spelling
  # match in the binary's data).
  out=$(lintian --pedantic --fail-on none "$deb" "$(the_banner_deb)" 2>&1 |
    grep -v '^running with root privileges' || true)
  [ -z "$out" ] || echo "$out"
  ! grep -Eq '^[EWP]: ' <<<"$out" || fail "lintian reports errors, warnings or pedantic tags"
  # lintian prints one of these when it could not check at all.
  ! grep -Eqi 'cannot|failed|not a debian' <<<"$out" || fail "lintian did not run: $out"
  echo "lintian ok"
}

# --- metainfo -------------------------------------------------------------
# The software centres' entry as the package installs it: valid, naming the
# desktop entry that the package installs, and this version as its newest
# release.
do_metainfo() {
  need appstreamcli
  local deb root version
  deb=$(the_deb)
  version=$(project_version)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  root=$scratch
  dpkg-deb -x "$deb" "$root"
  local xml=$root/usr/share/metainfo/example.glowbench.glowbench.metainfo.xml
  appstreamcli validate --no-net --pedantic "$xml" || fail "appstreamcli validate"
  local desktop
  desktop=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$xml")
  [ -f "$root/usr/share/applications/$desktop" ] || fail "launchable $desktop is not installed"
  local newest
  newest=$(grep -o '<release version="[^"]*"' "$xml" | head -1 | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "newest release in the metainfo is $newest, not $version"
  # Each screenshot is one that `make docs` makes.
  for shot in $(grep -o '<image>[^<]*</image>' "$xml" | sed 's:<image>.*/docs/\(.*\)</image>:\1:'); do
    [ -f "$(dirname "$0")/../../docs/$shot" ] || fail "screenshot $shot is not in docs/"
  done
  echo "metainfo ok"
}

# --- manual page ------------------------------------------------------------
# The manual page against the program's own tables: every tab of both shells
# by its label and their number, every command-line option the program
# reads, every section and key of the settings that it names, no groff
# warning.
do_manpage() {
  local src=$(cd "$(dirname "$0")/../.." && pwd)
  local man=$build_dir/packaging/glowbench.1
  [ -f "$man" ] || fail "no $man"
  local words=(zero one two three four five six seven eight nine ten)
  for shell in "$src/src/qt/app/dlg_main.cpp" "$src/src/win32/app/dlg_main.cpp"; do
    local tabs
    tabs=$(awk '/kTabs\[\] = \{/,/\};/' "$shell" | grep -o '"[^"]*"' | tr -d '"')
    [ -n "$tabs" ] || fail "no tab table in $shell"
    local n
    n=$(wc -l <<<"$tabs")
    grep -q "${words[$n]} tabs" "$man" || fail "the manual page does not say ${words[$n]} tabs ($shell)"
    while read -r tab; do
      grep -qF "\"$tab\"" "$man" || fail "the manual page does not name the tab $tab"
    done <<<"$tabs"
  done
  for opt in $(grep -o 'arg == "--[a-z-]*"' "$src/src/core/export/render_command.cpp" | cut -d'"' -f2 | sort -u); do
    grep -qF -- "\\-\\-${opt#--}" "$man" || fail "the manual page does not name $opt"
  done
  # The keys of the remote control's and the banner panes' tables.
  for table in "$src/src/core/remote/remote_settings.cpp" "$src/src/core/banner/banner_settings.cpp"; do
    while read -r section key; do
      grep -qF "[$section]" "$man" || fail "the manual page does not name section [$section]"
      grep -qE "^\.BR? $key( |=|$)" "$man" || fail "the manual page does not name key $key"
    done < <(grep -o '{"[A-Za-z]*", "[A-Za-z]*"' "$table" | tr -d '{",')
  done
  if command -v groff >/dev/null 2>&1; then
    local warn
    warn=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$man" 2>&1 || true)
    [ -z "$warn" ] || fail "groff warns: $warn"
  fi
  echo "manual page ok"
}

# --- install and remove -----------------------------------------------------
# dpkg installs the package into a scratch root with a database of its own,
# then removes it: the menu entry and the program are there while it is
# installed, and nothing of it is left afterwards.
do_install() {
  local deb
  deb=$(the_deb)
  install_root=$(mktemp -d)
  trap 'rm -rf "$install_root"' EXIT
  local root=$install_root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  local dpkg=(dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless
              --log=/dev/null)
  "${dpkg[@]}" -i "$deb" >/dev/null 2>"$root/var/dpkg.log" || { cat "$root/var/dpkg.log" >&2; fail "dpkg -i failed"; }
  [ -x "$root/usr/bin/glowbench" ] || fail "no program after installing"
  grep -q '^Exec=glowbench' "$root/usr/share/applications/glowbench.desktop" ||
    fail "no menu entry after installing"
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/glowbench.svg" ] || fail "no icon after installing"
  # Installed without glowbench-banner (only recommended): no helper, and
  # dpkg counts glowbench as installed all the same.
  [ ! -e "$root/usr/libexec/glowbench/glowbench-banner" ] || fail "the helper came without its package"
  grep -A3 '^Package: glowbench$' "$root/var/lib/dpkg/status" | grep -q '^Status: install ok installed' ||
    fail "glowbench is not installed without glowbench-banner"
  "${dpkg[@]}" --purge glowbench >/dev/null || fail "dpkg --purge failed"

  # An upgrade from 1.0.0, whose one package still carried the banner
  # helper, to the two packages: dpkg moves the helper to glowbench-banner
  # without a conflict, and a purge of both leaves nothing.
  local old=$install_root/old
  dpkg-deb -R "$deb" "$old"
  dpkg-deb -x "$(the_banner_deb)" "$old"
  rm -rf "$old/usr/share/doc/glowbench-banner"
  sed -i 's/^Version: .*/Version: 1.0.0/; /^Recommends:/d' "$old/DEBIAN/control"
  (cd "$old" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$old" "$install_root/glowbench_1.0.0.deb" >/dev/null ||
    fail "could not make the 1.0.0 package"
  rm -rf "$old"
  "${dpkg[@]}" -i "$install_root/glowbench_1.0.0.deb" >/dev/null 2>"$root/var/dpkg.log" ||
    { cat "$root/var/dpkg.log" >&2; fail "dpkg -i of 1.0.0 failed"; }
  # Both in one run as apt does it (--auto-deconfigure), the helper's package
  # first: it takes over the file that the old glowbench still owns while
  # that is being upgraded.
  "${dpkg[@]}" --auto-deconfigure -i "$(the_banner_deb)" "$deb" >/dev/null 2>"$root/var/dpkg.log" ||
    { cat "$root/var/dpkg.log" >&2; fail "the upgrade from glowbench 1.0.0 failed"; }
  [ -x "$root/usr/libexec/glowbench/glowbench-banner" ] || fail "no helper after the upgrade"
  grep -qx '/usr/libexec/glowbench/glowbench-banner' "$root/var/lib/dpkg/info/glowbench-banner.list" ||
    fail "the helper does not belong to glowbench-banner after the upgrade"
  ! grep -q 'glowbench-banner$' "$root/var/lib/dpkg/info/glowbench.list" ||
    fail "glowbench still lists the helper after the upgrade"
  "${dpkg[@]}" --purge glowbench-banner glowbench >/dev/null || fail "dpkg --purge of both failed"
  rm -f "$install_root/glowbench_1.0.0.deb"
  local left
  left=$(find "$root" -path "$root/var" -prune -o -type f -print | head -5)
  [ -z "$left" ] || fail "files left after removing: $left"
  ! grep -A3 '^Package: glowbench$' "$root/var/lib/dpkg/status" | grep -q '^Status: install ok installed' ||
    fail "dpkg still counts the package as installed"
  echo "install, upgrade from 1.0.0 and remove ok"
}

# --- settings -------------------------------------------------------------

xvfb_pid=""
app_pid=""
scratch=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "$scratch" ] && rm -rf "$scratch"
}

# Runs a command as the test user, with exactly the environment given. A
# simple command, not a function, so that `"${as_user[@]}" cmd &` leaves the
# command itself in $!: setpriv and env replace themselves with it.
as_user=(env -i)
# How run_app starts the program; as_user unless a case says otherwise.
launch=()

# Waits until the process has ended; gives up after $2 tenths of a second.
wait_exit() {
  local pid=$1 tenths=$2
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  ! kill -0 "$pid" 2>/dev/null
}

# Starts the program, waits for the control panel, closes it as a user does
# (Escape on the panel) and waits until it has ended.
# Usage: run_app SCREENSHOT_OR_EMPTY PROGRAM [NAME=VALUE...]
run_app() {
  local shot=$1 program=$2
  shift 2
  # The panel in Chinese, the program's own language, which the window's
  # name below is (the locale comes with locales-all).
  local env=("HOME=$home" "PATH=/usr/bin:/bin" "DISPLAY=$display"
    "XDG_RUNTIME_DIR=$runtime" "LANG=C.UTF-8" "LC_MESSAGES=zh_CN.UTF-8" "$@")
  if [ ${#launch[@]} -eq 0 ]; then
    launch=("${as_user[@]}")
  fi
  "${launch[@]}" "${env[@]}" "$program" >"$scratch/app.log" 2>&1 &
  app_pid=$!
  # xdotool's own --sync search exits with BadWindow when a window it is
  # looking at goes away meanwhile (the browser engine makes and drops
  # short-lived windows at start), so each try is one plain search.
  local panel="" tenths=600
  while [ -z "$panel" ] && [ "$tenths" -gt 0 ] && kill -0 "$app_pid" 2>/dev/null; do
    panel=$("${as_user[@]}" "DISPLAY=$display" "PATH=/usr/bin:/bin" \
      xdotool search --onlyvisible --name '^ZarvexLED调试器$' 2>/dev/null | head -1) || true
    [ -n "$panel" ] || sleep 0.1
    tenths=$((tenths - 1))
  done
  if [ -z "$panel" ]; then
    cat "$scratch/app.log" >&2
    fail "the control panel \"ZarvexLED调试器\" did not appear"
  fi
  if [ -n "$shot" ]; then
    # The picture once the panel shows its controls: more than a few
    # colours (the program draws the test window's first picture before it
    # shows the panel).
    local colours=0
    tenths=600
    while [ "$colours" -le 8 ] && [ "$tenths" -gt 0 ] && kill -0 "$app_pid" 2>/dev/null; do
      colours=$("${as_user[@]}" "DISPLAY=$display" "PATH=/usr/bin:/bin" \
        import -window "$panel" -format '%k' info:- 2>/dev/null) || colours=0
      [ "$colours" -gt 8 ] 2>/dev/null || { colours=0; sleep 0.1; }
      tenths=$((tenths - 1))
    done
    [ "$colours" -gt 8 ] || fail "the control panel showed no picture"
    "${as_user[@]}" "DISPLAY=$display" "PATH=/usr/bin:/bin" import -window root "$home/shot.png" &&
      cp "$home/shot.png" "$shot" && rm -f "$home/shot.png" || true
  fi
  "${as_user[@]}" "DISPLAY=$display" "PATH=/usr/bin:/bin" xdotool windowfocus --sync "$panel" key Escape ||
    true
  if ! wait_exit "$app_pid" 300; then
    cat "$scratch/app.log" >&2
    fail "the program did not end after Escape on its control panel"
  fi
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=""
}

# Checks that $1 is a settings file with the five sections and their 30 keys
# (the sections of later features follow them).
check_ini() {
  local ini=$1
  [ -f "$ini" ] || fail "no settings file $ini; files: $(cd "$scratch" && find . -name '*.ini')"
  local keys
  keys=$(tr -d '\r' <"$ini" |
    awk '/^\[/ { on = ($0 ~ /^\[(Module|Grid|Color|Gray|App)\]$/) } on' |
    grep -cE '^[A-Za-z][A-Za-z0-9_]*=-?[0-9]+$' || true)
  [ "$keys" -eq 30 ] || fail "$ini holds $keys keys, not 30: $(cat "$ini")"
  for section in Module Grid Color Gray App; do
    tr -d '\r' <"$ini" | grep -qx "\[$section\]" || fail "$ini lacks section [$section]"
  done
}

do_settings() {
  need dpkg-deb
  need Xvfb
  need xdotool
  need setpriv
  local deb
  deb=$(the_deb)
  trap cleanup EXIT
  scratch=$(mktemp -d)
  chmod 755 "$scratch"
  if [ "$(id -u)" -eq 0 ]; then
    run_uid=$(id -u nobody) || skip "no user nobody"
    run_gid=$(id -g nobody)
    as_user=(setpriv --reuid="$run_uid" --regid="$run_gid" --clear-groups -- env -i)
  else
    run_uid=$(id -u)
    run_gid=$(id -g)
  fi

  # The package unpacked into a scratch root; its folders stay read-only for
  # the user, as /usr/bin is.
  local root=$scratch/root
  mkdir "$root"
  dpkg-deb -x "$deb" "$root"
  chmod -R a-w "$root/usr"
  local program=$root/usr/bin/glowbench
  home=$scratch/home
  runtime=$scratch/runtime
  mkdir -p "$home" "$runtime"
  chmod 700 "$runtime"
  chown "$run_uid:$run_gid" "$home" "$runtime"

  "${as_user[@]}" "PATH=/usr/bin:/bin" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local tenths=200
  while [ ! -s "$scratch/display" ] && [ $tenths -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  [ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
  display=:$(head -1 "$scratch/display")

  # 0. Root runs the installed program and closes it, as `sudo glowbench`
  # does. The package's /usr/bin is bound over /usr/local/bin in a mount
  # namespace of the run's own, so the program runs from a system folder
  # that root owns and may write: its settings go to root's own folder and
  # nothing is written under /usr.
  if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
    local roothome=$scratch/roothome
    mkdir -p "$roothome"
    touch "$scratch/before-root"
    # $0 of the inner shell is the folder to bind.
    launch=(unshare -m --propagation private -- sh -c \
      'mount --bind "$0" /usr/local/bin && exec env -i "$@"' "$root/usr/bin")
    local home_user=$home
    home=$roothome
    run_app "" /usr/local/bin/glowbench
    home=$home_user
    launch=()
    check_ini "$roothome/.config/glowbench/glowbench.ini"
    local written
    written=$(find "$root/usr" -newer "$scratch/before-root" -print | head -5)
    [ -z "$written" ] || fail "a run as root wrote under /usr: $written"
    [ ! -e "$root/usr/bin/glowbench.ini" ] || fail "a run as root left glowbench.ini beside the program"
    echo "run as root: settings in root's ~/.config/glowbench, nothing under /usr"
  else
    echo "run as root: skipped (not root, or no mount namespace)"
  fi

  # 1. Read-only program folder, no XDG_CONFIG_HOME: ~/.config/glowbench/.
  # The user's own settings are read and saved: a module width the user set
  # before is still there after the run, in a file the program rewrote.
  "${as_user[@]}" "PATH=/usr/bin:/bin" mkdir -p "$home/.config/glowbench"
  printf '[Module]\r\nModuleWidth=48\r\n' >"$home/.config/glowbench/glowbench.ini"
  chown "$run_uid:$run_gid" "$home/.config/glowbench/glowbench.ini"
  run_app "$pkg_dir/installed.png" "$program"
  check_ini "$home/.config/glowbench/glowbench.ini"
  tr -d '\r' <"$home/.config/glowbench/glowbench.ini" | grep -qx 'ModuleWidth=48' ||
    fail "the user's own module width was not read and saved"
  [ ! -e "$program.ini" ] || fail "a settings file appeared beside the installed program"
  echo "read-only folder: settings in ~/.config/glowbench/glowbench.ini"

  # 2. The same with XDG_CONFIG_HOME set: that folder instead.
  run_app "" "$program" "XDG_CONFIG_HOME=$home/xdg"
  check_ini "$home/xdg/glowbench/glowbench.ini"
  echo "read-only folder: settings in \$XDG_CONFIG_HOME/glowbench/glowbench.ini"

  # 3. A copy in a folder the user may write: the settings beside it, and
  # nothing new in the configuration folder.
  "${as_user[@]}" "PATH=/usr/bin:/bin" mkdir "$home/tools"
  "${as_user[@]}" "PATH=/usr/bin:/bin" cp "$program" "$home/tools/glowbench"
  rm -rf "$home/xdg"
  run_app "" "$home/tools/glowbench" "XDG_CONFIG_HOME=$home/xdg"
  check_ini "$home/tools/glowbench.ini"
  [ ! -e "$home/xdg/glowbench/glowbench.ini" ] ||
    fail "settings went to \$XDG_CONFIG_HOME although the program's folder is writable"
  echo "writable folder: settings beside the program"

  # 4. A settings file that a run as root left beside the installed program
  # (a rectangle of its own) is never read: the user's own file is used and
  # saved, and the one under /usr stays as it was.
  chmod u+w "$root/usr/bin"
  sed 's/^Left=.*/Left=777/' "$home/tools/glowbench.ini" >"$program.ini"
  chmod 644 "$program.ini"
  chmod a-w "$root/usr/bin"
  local before
  before=$(sha256sum <"$program.ini")
  run_app "" "$program" "XDG_CONFIG_HOME=$home/xdg"
  check_ini "$home/xdg/glowbench/glowbench.ini"
  ! grep -q '^Left=777' "$home/xdg/glowbench/glowbench.ini" ||
    fail "the user's program read the file beside the installed program"
  [ "$(sha256sum <"$program.ini")" = "$before" ] || fail "the file beside the installed program changed"
  echo "a file beside the installed program: ignored, the user's own in use"
  echo "settings ok; screenshot $pkg_dir/installed.png"
}

case $mode in
build) do_build ;;
contents) do_contents ;;
lintian) do_lintian ;;
metainfo) do_metainfo ;;
manpage) do_manpage ;;
settings) do_settings ;;
install) do_install ;;
*) fail "unknown mode $mode" ;;
esac

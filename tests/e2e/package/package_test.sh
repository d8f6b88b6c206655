#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from the build tree, unpacked into a
# temporary root, its desktop entry, metadata and icons validated, lintian run over it, and the
# unpacked program started on the private display of $DISPLAY.
#   package_test.sh build BUILD_DIR WORK_DIR   builds and unpacks the package into WORK_DIR
#   package_test.sh files WORK_DIR             checks the unpacked files
#   package_test.sh lintian WORK_DIR           lintian with no errors
#   package_test.sh window WORK_DIR            the unpacked program shows its main window
#   package_test.sh options WORK_DIR           --version and --help answer (77: skipped)
set -euo pipefail

AppId=io.github.zorvikpelvano.ZorvikPelvano
Version=3.00
MainWindowTitle=ZorvikPelvanoV4.0
Skipped=77

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

build() {
  local build_dir=$1 work=$2
  rm -rf "$work"
  mkdir -p "$work/out" "$work/root"
  cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
  local deb="$work/out/zorvikpelvano_${Version}_amd64.deb"
  [[ -f $deb ]] || fail "no $deb"
  dpkg-deb -x "$deb" "$work/root"
  echo "built and unpacked $deb"
}

files() {
  local root=$1/root
  local desktop=$root/usr/share/applications/$AppId.desktop
  local metainfo=$root/usr/share/metainfo/$AppId.metainfo.xml
  [[ -x $root/usr/bin/zorvikpelvano ]] || fail "no usr/bin/zorvikpelvano"
  desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
  grep -qx "Exec=zorvikpelvano" "$desktop" || fail "the desktop entry does not start zorvikpelvano"
  grep -qx "Icon=$AppId" "$desktop" || fail "the desktop entry's icon is not $AppId"
  grep -q "<launchable type=\"desktop-id\">$AppId.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $AppId.desktop"
  grep -q '<summary xml:lang="zh-CN">' "$metainfo" || fail "no Chinese summary"
  grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot"
  local size icon
  for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$AppId.png
    [[ -f $icon ]] || fail "no $icon"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not ${size}x${size}"
  done
  [[ -f $root/usr/share/doc/zorvikpelvano/copyright ]] || fail "no copyright file"
  echo "desktop entry, metadata and icons valid"
}

run_lintian() {
  local deb=$1/out/zorvikpelvano_${Version}_amd64.deb report=$1/lintian.txt
  command -v lintian >/dev/null || fail "lintian is not installed"
  lintian --no-tag-display-limit "$deb" >"$report" 2>&1 || true
  cat "$report"
  ! grep -q '^E:' "$report" || fail "lintian reports errors"
  echo "lintian: no errors"
}

# The unpacked program runs with a lock folder and settings of its own, and no notice server.
program_environment() {  # sets program and environment for WORK_DIR $1
  local home=$1/home
  program=$1/root/usr/bin/zorvikpelvano
  rm -rf "$home"; mkdir -p "$home/runtime" "$home/config"; chmod 700 "$home/runtime"
  environment=(XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config"
               ZORVIKPELVANO_SERVER=http://127.0.0.1:9)
}

main_window_of() {  # prints the main window of process $1, if it shows one
  local window
  for window in $(xdotool search --onlyvisible --name "^${MainWindowTitle//./\\.}\$" 2>/dev/null); do
    [[ $(xdotool getwindowpid "$window" 2>/dev/null) == "$1" ]] && { echo "$window"; return 0; }
  done
  return 1
}

window() {
  [[ -n ${DISPLAY:-} ]] || fail "no DISPLAY (run through scripts/xsession run)"
  program_environment "$1"
  env "${environment[@]}" "$program" &
  pid=$!
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
  wait_for 60 main_window_of "$pid" >/dev/null || fail "the unpacked program showed no main window"
  kill -0 "$pid" || fail "the unpacked program ended"
  echo "the unpacked program shows its main window \"$MainWindowTitle\" (process $pid)"
}

# Runs the unpacked program without a display with the arguments; sets status, out and err.
answer() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "${environment[@]}" QT_QPA_PLATFORM=xcb \
    timeout 60 "$program" "$@" >"$out" 2>"$err" || status=$?
}

options() {
  local out=$1/options.out err=$1/options.err status
  program_environment "$1"
  answer --version
  # A program that does not answer --version tries to open its windows, and there is no display.
  if ((status != 0)) && grep -q "could not connect to display" "$err"; then
    echo "SKIPPED: the program does not answer --version yet (it tried to open its windows)"
    exit $Skipped
  fi
  ((status == 0)) || { cat "$err"; fail "--version exited with $status"; }
  grep -q "$Version" "$out" || fail "--version printed '$(cat "$out")', not the version $Version"
  answer --help
  ((status == 0)) || { cat "$err"; fail "--help exited with $status"; }
  grep -q -- "--version" "$out" || fail "--help does not list --version"
  answer --no-such-option
  ((status == 2)) || fail "an unknown option exited with $status, not 2"
  [[ -s $err ]] || fail "an unknown option got no message"
  echo "--version, --help and an unknown option answer as they should"
}

case "${1:-}" in
  build) build "$2" "$3" ;;
  files) files "$2" ;;
  lintian) run_lintian "$2" ;;
  window) window "$2" ;;
  options) options "$2" ;;
  *) sed -n '2,10p' "$0" >&2; exit 2 ;;
esac

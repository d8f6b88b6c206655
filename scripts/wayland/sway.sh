# wlroots: sway headless with XWayland. Sourced by scripts/wlsession.
# sway refuses to run as root, so root runs it as nobody with a runtime folder of its own; its
# Wayland socket is linked into the session's runtime folder under WAYLAND_DISPLAY, and its
# IPC socket is exported as SWAYSOCK (root reaches both).
start_desktop() {
  local sway_runtime=$session_dir/sway-runtime report=$session_dir/sway-report
  mkdir -m 700 "$sway_runtime" "$report"
  local as_sway_user=()
  if ((EUID == 0)); then
    chown 65534:65534 "$sway_runtime" "$report"
    as_sway_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  # sway runs this once XWayland is up: it lets root's clients in (XWayland admits only
  # its own user), then reports the X display, its own Wayland socket and its IPC socket.
  cat >"$session_dir/sway.conf" <<CONF
output HEADLESS-1 mode ${WLSESSION_WIDTH:-1280}x${WLSESSION_HEIGHT:-800} position 0 0 scale ${WLSESSION_SCALE:-1}
xwayland force
# A binding of the user's own, as most configurations have.
set \$mod Mod4
bindsym \$mod+Shift+e nop the-user-s-own
exec sh -c 'xhost +si:localuser:root >/dev/null && printf "%s\\\\n%s\\\\n%s\\\\n" "\$DISPLAY" "\$WAYLAND_DISPLAY" "\$SWAYSOCK" > $report/facts.new && mv $report/facts.new $report/facts'
CONF
  env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$sway_runtime" HOME="$sway_runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_sway_user[@]}" sway -c "$session_dir/sway.conf" \
    >"$log_dir/sway.log" 2>&1 &
  pids+=($!)
  wait_for 20 "sway" test -s "$report/facts" || return 1
  local facts; mapfile -t facts <"$report/facts"
  ln -s "$sway_runtime/${facts[1]}" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
  export DISPLAY=${facts[0]} SWAYSOCK=${facts[2]}
  wait_for 10 "sway's IPC" swaymsg -t get_version || return 1
  wait_for 10 "XWayland" xdpyinfo || return 1
  # Like a sway desktop, it has no remote-desktop portal: the bus-started desktop portal
  # would otherwise take the KDE one, whichever desktop runs.
  mkdir "$session_dir/no-portals"
  export XDG_DESKTOP_PORTAL_DIR=$session_dir/no-portals
  dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_RUNTIME_DIR SWAYSOCK XDG_DESKTOP_PORTAL_DIR
}

# GNOME: mutter headless on a virtual monitor, with XWayland and PipeWire; GNOME's own
# remote-desktop and screen-cast services on the session bus. Sourced by scripts/wlsession.
start_desktop() {
  export XDG_CURRENT_DESKTOP=GNOME
  # Mutter's screen casts go out through the user's PipeWire daemon: it runs first.
  pipewire >"$log_dir/pipewire.log" 2>&1 &
  pids+=($!)
  wait_for 10 "PipeWire" test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  wireplumber >"$log_dir/wireplumber.log" 2>&1 &
  pids+=($!)
  # Mutter starts this once Wayland and XWayland are up, with the X display and its cookie
  # in the environment, and its own process id; it stays, since mutter ends when its command
  # ends, until the session stops it.
  local display_file=$session_dir/x-display
  printf '#!/bin/sh\nprintf "%%s\\n%%s\\n%%s\\n" "$DISPLAY" "$XAUTHORITY" $$ > %s.new && mv %s.new %s\nexec sleep infinity\n' \
    "$display_file" "$display_file" "$display_file" >"$session_dir/report-display"
  chmod +x "$session_dir/report-display"
  run_mutter >"$log_dir/mutter.log" 2>&1 &
  pids+=($!)
  wait_for 20 "mutter" test -s "$display_file" || return 1
  DISPLAY=$(sed -n 1p "$display_file"); export DISPLAY
  XAUTHORITY=$(sed -n 2p "$display_file"); export XAUTHORITY
  pids+=("$(sed -n 3p "$display_file")")
  wait_for 10 "XWayland" xdpyinfo || return 1
  wait_for 10 "mutter's remote desktop" bus_name_up org.gnome.Mutter.RemoteDesktop || return 1
  wait_for 10 "mutter's screen cast" bus_name_up org.gnome.Mutter.ScreenCast || return 1
  dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR
}

# Mutter 43 can spin for ever in its last clean-up once told to end: it gets a few seconds,
# then it is killed (Xwayland ends with it).
run_mutter() {
  mutter --headless --wayland --wayland-display="$WAYLAND_DISPLAY" \
    --virtual-monitor "${WLSESSION_WIDTH:-1280}x${WLSESSION_HEIGHT:-800}" \
    -- "$session_dir/report-display" &
  local mutter_pid=$!
  # shellcheck disable=SC2064
  trap "stop_mutter $mutter_pid" TERM
  wait "$mutter_pid"
}
stop_mutter() {
  kill "$1" 2>/dev/null
  for _ in $(seq 60); do kill -0 "$1" 2>/dev/null || exit 0; sleep 0.05; done
  echo "wlsession: mutter did not end when asked; killed" >&2
  kill -9 "$1" 2>/dev/null
  exit 0
}

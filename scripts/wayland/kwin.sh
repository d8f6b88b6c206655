# KDE: KWin headless with XWayland, PipeWire and the KDE desktop portal (remote desktop,
# screen cast, global shortcuts). Sourced by scripts/wlsession.
start_desktop() {
  export XDG_CURRENT_DESKTOP=KDE
  # KWin keeps its shortcuts (and every program's) in the configuration folder: a fresh one
  # per session, so that no run sees what an earlier one left.
  export XDG_CONFIG_HOME=$session_dir/config
  mkdir -p "$XDG_CONFIG_HOME"
  # The packaged KWin carries a file capability this kind of container refuses to execute;
  # a plain copy runs.
  cp /usr/bin/kwin_wayland "$session_dir/kwin_wayland"
  local display_file=$session_dir/x-display
  # KWin starts this once Wayland and XWayland are up: it reports the X display.
  printf '#!/bin/sh\necho "$DISPLAY" > %s.new && mv %s.new %s\n' "$display_file" "$display_file" "$display_file" \
    > "$session_dir/report-display"
  chmod +x "$session_dir/report-display"
  "$session_dir/kwin_wayland" --virtual --xwayland --width "${WLSESSION_WIDTH:-1280}" --height "${WLSESSION_HEIGHT:-800}" \
    --socket "$WAYLAND_DISPLAY" --no-lockscreen "$session_dir/report-display" \
    >"$log_dir/kwin.log" 2>&1 &
  pids+=($!)
  wait_for 20 "KWin" test -s "$display_file" || return 1
  DISPLAY=$(cat "$display_file"); export DISPLAY
  wait_for 10 "kglobalaccel" bus_name_up org.kde.kglobalaccel || return 1
  dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR
  pipewire >"$log_dir/pipewire.log" 2>&1 &
  pids+=($!)
  wait_for 10 "PipeWire" test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  wireplumber >"$log_dir/wireplumber.log" 2>&1 &
  pids+=($!)
  QT_QPA_PLATFORM=wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >"$log_dir/portal-kde.log" 2>&1 &
  pids+=($!)
  wait_for 10 "the KDE portal" bus_name_up org.freedesktop.impl.portal.desktop.kde || return 1
  # The bus starts the desktop portal itself, with the environment given above.
  wait_for 10 "the desktop portal" busctl --user get-property org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.freedesktop.portal.RemoteDesktop version
}

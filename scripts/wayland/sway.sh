# wlroots: sway headless. Sourced by scripts/wlsession.
start_desktop() {
  echo "wlsession: the sway desktop is not set up yet" >&2
  return 1
}

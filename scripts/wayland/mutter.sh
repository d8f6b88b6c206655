# GNOME: mutter headless. Sourced by scripts/wlsession.
start_desktop() {
  echo "wlsession: the mutter desktop is not set up yet" >&2
  return 1
}

# Shared by the end-to-end tests (sourced, not run): a demo shop made by the
# data tool in a temporary directory, a shell in a private tmux server at
# 80x25 working in it, and ways to type and to wait for the screen.
# The caller sets `braxdata` (the data tool), `src` (the source tree) and
# `session` (the tmux session's name) before sourcing it.
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="brax-$session-$$"
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1 || true; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT

export BRAXEN_TODAY=2026-12-12
BRAXEN_HELP_FILE="$src/data/CLAIM.HLP" "$braxdata" demo "$work/shop" 2>/dev/null

screen() { T capture-pane -p -t "$session"; }
key() { T send-keys -t "$session" "$@"; }
type_text() { T send-keys -t "$session" -l "$1"; }
# Waits up to 30 s for a text to show on the screen.
wait_for() {
  for _ in $(seq 1 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1'; the screen:"
  screen
  exit 1
}
# Waits up to 30 s for a text to leave the screen.
wait_gone() {
  for _ in $(seq 1 600); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1' to go; the screen:"
  screen
  exit 1
}

# A plain shell in the shop's directory, with nothing of the caller's
# environment but BRAXEN_TODAY; Esc reaches the program at once.
T -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$work/shop" \
  "env -i PATH=/usr/bin:/bin TERM=tmux-256color HOME=$work BRAXEN_TODAY=$BRAXEN_TODAY bash --norc --noprofile"
T set -s escape-time 0

#!/usr/bin/env bash
# End to end: PELVORAN's password set in MORKAVET's setup (Alt+2 on page 1,
# typed twice) is the one PELVORAN's password window then takes, and the
# old blank password no longer opens it. Both programs run in a real
# terminal (tmux, 80x25) on a demo shop made by the data tool.
#   password_e2e_test.sh <morkavet> <pelvoran> <braxdata> <source dir>
set -euo pipefail
morkavet=$(realpath "$1")
pelvoran=$(realpath "$2")
braxdata=$(realpath "$3")
src=$(realpath "$4")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="braxpass-$$"
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1 || true; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT

export BRAXEN_TODAY=2026-12-12
BRAXEN_HELP_FILE="$src/data/CLAIM.HLP" "$braxdata" demo "$work/shop" 2>/dev/null

screen() { T capture-pane -p -t st; }
wait_for() {
  for _ in $(seq 1 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1'; the screen:"
  screen
  exit 1
}
key() { T send-keys -t st "$@"; }

T -f /dev/null new-session -d -s st -x 80 -y 25 -c "$work/shop" \
  "env -i PATH=/usr/bin:/bin TERM=tmux-256color HOME=$work BRAXEN_TODAY=$BRAXEN_TODAY bash --norc --noprofile"
T set -s escape-time 0
key "PS1='$ '; clear" Enter
wait_for '$'

# MORKAVET: SETUP, Alt+2, the new password twice.
key "'$morkavet'; echo MORKAVET=\$?" Enter
wait_for "Customers Sets"
key S Enter
wait_for "YOUR COMPANY NAME:"
key M-2
wait_for "ENTER PASSWORD FOR PELVORAN:"
key -l "SECRET1"; key Enter
wait_for "TYPE IT AGAIN:"
key -l "SECRET1"; key Enter
for _ in $(seq 1 600); do screen | grep -qF "TYPE IT AGAIN:" || break; sleep 0.05; done
! screen | grep -qF "SECRET1" || { echo "FAILED: the password shows in clear"; screen; exit 1; }
key C-q                                  # Ctrl+Esc: leave the setup page
wait_for "Customers Sets"
key Escape
wait_for "MORKAVET=0"

# PELVORAN: the blank password is refused, the new one opens the menu.
key "clear; '$pelvoran'; echo PELVORAN=\$?" Enter
wait_for "PASSWORD :"
key Enter
wait_for "PELVORAN=1"
key "clear; '$pelvoran'; echo PELVORAN=\$?" Enter
wait_for "PASSWORD :"
key -l "SECRET1"
wait_for "CURRENT DEPOSIT RECORD"
key Escape
wait_for "PELVORAN=0"
echo "password end-to-end: passed"

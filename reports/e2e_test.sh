#!/usr/bin/env bash
# End to end: the built reports in a real terminal (tmux, 80x25) on a demo
# shop made by the data tool: the main menu, a customer statement with the
# customer picked from the list, printed to the file TEXT, and the file
# checked.
#   e2e_test.sh <reports> <braxdata> <source dir>
set -euo pipefail
reports=$(realpath "$1")
braxdata=$(realpath "$2")
src=$(realpath "$3")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="braxrpt-$$"
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1 || true; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT

export BRAXEN_TODAY=2026-12-12
BRAXEN_HELP_FILE="$src/data/CLAIM.HLP" "$braxdata" demo "$work/shop" 2>/dev/null

screen() { T capture-pane -p -t rpt; }
wait_for() {
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1'; the screen:"
  screen
  exit 1
}

T -f /dev/null new-session -d -s rpt -x 80 -y 25 -c "$work/shop" \
  "env -i PATH=/usr/bin:/bin TERM=tmux-256color HOME=$work BRAXEN_TODAY=$BRAXEN_TODAY bash --norc --noprofile"
T set -s escape-time 0
wait_gone() {
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1' to go; the screen:"
  screen
  exit 1
}

T send-keys -t rpt "PS1='$ '; clear" Enter
wait_for '$'
T send-keys -t rpt "'$reports'; echo EXIT=\$?" Enter
wait_for "SERVICE CONTRACT REPORTS"
T send-keys -t rpt F1                    # the menu's help
wait_for "The REPORTS menu"
T send-keys -t rpt Escape
wait_gone "The REPORTS menu"             # Esc and S at once would be Alt+S
T send-keys -t rpt S Enter               # STATEMENT
wait_for "Print Statements"
T send-keys -t rpt Enter                 # Customer Statement
wait_for "PRESS ENTER TO PRINT, ESCAPE TO ABORT"
T send-keys -t rpt -l "BAKER"
T send-keys -t rpt Enter
wait_for "CHOOSE CUSTOMER TO PRINT:"
T send-keys -t rpt Enter                 # the first BAKER
wait_for "CUSTOMER:  BAKER, DAVID"
T send-keys -t rpt Enter                 # print
wait_for "SELECT WHICH PORT"
T send-keys -t rpt End Enter             # TEXT
for _ in $(seq 1 100); do [[ -s "$work/shop/TEXT" ]] && break; sleep 0.05; done
wait_for "Dealer Statement"              # back in the sub-menu
T send-keys -t rpt Escape
wait_gone "Print Statements"             # two Esc at once are Ctrl+Esc
T send-keys -t rpt Escape
wait_for "EXIT=0"

text="$work/shop/TEXT"
[[ -s "$text" ]] || { echo "FAILED: no TEXT file was printed"; exit 1; }
grep -q "S T A T E M E N T" "$text" || { echo "FAILED: no heading in TEXT"; exit 1; }
grep -q "BRAXEN TV & VIDEO SERVICE" "$text" || { echo "FAILED: no letterhead"; exit 1; }
grep -q "BAKER, DAVID" "$text" || { echo "FAILED: the customer is not named"; exit 1; }
grep -q "TOTAL AMOUNT DUE:" "$text" || { echo "FAILED: no total"; exit 1; }
grep -q "BAKER, SUSAN" "$text" && { echo "FAILED: another customer's invoice is on the statement"; exit 1; }
[[ $(head -c 1 "$text") == $'\r' ]] || { echo "FAILED: the file does not start with the title's carriage return"; exit 1; }
echo "reports end-to-end: passed"

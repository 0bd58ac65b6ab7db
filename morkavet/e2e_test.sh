#!/usr/bin/env bash
# End to end: the built morkavet in a real terminal (tmux, 80x25) on a demo
# shop made by the data tool: a new customer whose zip code is not in the
# table yet, added through the zip-code list and its form, then both
# records checked with the data tool's export.
#   e2e_test.sh <morkavet> <braxdata> <source dir>
set -euo pipefail
morkavet=$(realpath "$1")
braxdata=$(realpath "$2")
src=$(realpath "$3")
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="braxmork-$$"
T() { tmux -L "$sock" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1 || true; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT

export BRAXEN_TODAY=2026-12-12
BRAXEN_HELP_FILE="$src/data/CLAIM.HLP" "$braxdata" demo "$work/shop" 2>/dev/null

screen() { T capture-pane -p -t mork; }
wait_for() {
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "FAILED waiting for '$1'; the screen:"
  screen
  exit 1
}
type_text() { T send-keys -t mork -l "$1"; }
key() { T send-keys -t mork "$@"; }

T -f /dev/null new-session -d -s mork -x 80 -y 25 -c "$work/shop" \
  "env -i PATH=/usr/bin:/bin TERM=tmux-256color HOME=$work BRAXEN_TODAY=$BRAXEN_TODAY bash --norc --noprofile"
T set -s escape-time 0
key "PS1='$ '; clear" Enter
wait_for '$'
key "'$morkavet'; echo EXIT=\$?" Enter
wait_for "Customers Sets"
wait_for "BRAXEN TV & VIDEO SERVICE"
key Down Enter                          # Customers
wait_for "Type a name to Locate:"
key F1                                  # the list's help
wait_for "Ins            add"
key Escape
wait_for "Type a name to Locate:"
key IC                                  # Ins: a new customer
wait_for "Customer File"
wait_for "Record will be Added"
type_text "ZIMMER, NORA"; key Enter
type_text "12 QUARRY LN"; key Enter
type_text "4321"; key Enter             # not in the zip-code table
wait_for "ZIP CODE SEARCH"
key IC                                  # Ins: add it
wait_for "ENTER ZIP CODE"
wait_for "ZIP :04321"
key Enter
type_text "NEWTOWN"; key Enter
type_text "ME"; key Enter
wait_for "04321 ║ NEWTOWN"
key Enter                               # chosen
wait_for "City :NEWTOWN"
wait_for "State :ME"
key C-j                                 # Ctrl+Enter: write the customer
wait_for "ZIMMER, NORA"
wait_for "NEWTOWN              ME 04321"
key Escape
wait_for "Customers Sets"
key End Enter                           # Quit
wait_for "EXIT=0"

cd "$work/shop"
"$braxdata" export CUSTOMER.DAT -o "$work/customers.csv"
"$braxdata" export CITIES.DAT -o "$work/cities.csv"
grep -Eq '"ZIMMER, NORA",12 QUARRY LN,.*,0?4321,' "$work/customers.csv" \
  || { echo "FAILED: the customer is not in CUSTOMER.DAT:"; grep ZIMMER "$work/customers.csv"; exit 1; }
grep -Eq 'NEWTOWN,0?4321,ME' "$work/cities.csv" \
  || { echo "FAILED: the zip code is not in CITIES.DAT:"; grep -i newtown "$work/cities.csv"; exit 1; }
echo "morkavet end-to-end: passed"

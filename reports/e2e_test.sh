#!/usr/bin/env bash
# End to end: the built reports in a real terminal (tmux, 80x25) on a demo
# shop made by the data tool: the main menu, a customer statement with the
# customer picked from the list, printed to the file TEXT, and the file
# checked; then a technician report and the renewal notices of a year,
# each printed to TEXT and its file checked.
#   e2e_test.sh <reports> <braxdata> <source dir>
set -euo pipefail
reports=$(realpath "$1")
braxdata=$(realpath "$2")
src=$(realpath "$3")
session=rpt
source "$src/tools/e2e_shop.sh"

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
for _ in $(seq 1 600); do grep -q "TOTAL AMOUNT DUE" "$work/shop/TEXT" 2>/dev/null && break; sleep 0.05; done
wait_for "Dealer Statement"              # back in the sub-menu
T send-keys -t rpt Escape
wait_gone "Print Statements"             # two Esc at once are Ctrl+Esc
cp "$work/shop/TEXT" "$work/statement"

# Waits until TEXT holds `text` and the menu is back, then keeps a copy.
printed() {
  for _ in $(seq 1 600); do
    grep -q "$1" "$work/shop/TEXT" 2>/dev/null && ! screen | grep -qF "PRESS ESC TO ABORT" && break
    sleep 0.05
  done
  grep -q "$1" "$work/shop/TEXT" || { echo "FAILED: no '$1' in TEXT"; exit 1; }
  wait_for "QUIT or press Esc"
  cp "$work/shop/TEXT" "$work/$2"
}

T send-keys -t rpt Home Enter            # TECHNICIAN REPORT FROM UNPAID INVOICES
wait_for "PRESS ESC TO ABORT"
T send-keys -t rpt -l "01/01/26"
T send-keys -t rpt Enter
T send-keys -t rpt -l "12/31/26"
T send-keys -t rpt Enter End Enter       # TEXT
printed "TECHNICIAN ACTIVITY REPORT" tech

T send-keys -t rpt End Up Up Up Enter    # PRINT RENEWAL NOTICES
wait_for "PRESS ESC TO ABORT"
T send-keys -t rpt Enter Enter End Enter # the same year, TEXT
printed "SERVICE CONTRACT RENEWAL NOTICE" renewals

T send-keys -t rpt Escape
wait_for "EXIT=0"

# The technician report: each technician on a page of his own, with the
# phone of the repair-code file and only unpaid orders of the year.
tech="$work/tech"
techs=$(grep -c "TECHNICIAN:" "$tech")
pages=$(tr -cd '\f' < "$tech" | wc -c)
(( techs >= 2 )) || { echo "FAILED: $techs technicians in the report"; exit 1; }
(( pages >= techs )) || { echo "FAILED: $techs technicians on $pages pages"; exit 1; }
grep -q "TECHNICIAN:  AL  *555-01" "$tech" || { echo "FAILED: no technician phone"; exit 1; }
grep -q "INVOICE BALANCE:" "$tech" || { echo "FAILED: no orders"; exit 1; }

# The renewal notices: one per page, each 52 lines ending in its rule.
ren="$work/renewals"
notices=$(grep -c "CONTRACT#" "$ren")
pages=$(tr -cd '\f' < "$ren" | wc -c)
(( notices >= 2 )) || { echo "FAILED: $notices notices"; exit 1; }
(( pages == notices )) || { echo "FAILED: $notices notices on $pages pages"; exit 1; }
grep -q "BRAXEN TV & VIDEO SERVICE" "$ren" || { echo "FAILED: no letterhead on the notices"; exit 1; }
grep -q "Amount Due:" "$ren" || { echo "FAILED: no amount due"; exit 1; }

text="$work/statement"
[[ -s "$text" ]] || { echo "FAILED: no TEXT file was printed"; exit 1; }
grep -q "S T A T E M E N T" "$text" || { echo "FAILED: no heading in TEXT"; exit 1; }
grep -q "BRAXEN TV & VIDEO SERVICE" "$text" || { echo "FAILED: no letterhead"; exit 1; }
grep -q "BAKER, DAVID" "$text" || { echo "FAILED: the customer is not named"; exit 1; }
grep -q "TOTAL AMOUNT DUE:" "$text" || { echo "FAILED: no total"; exit 1; }
grep -q "BAKER, SUSAN" "$text" && { echo "FAILED: another customer's invoice is on the statement"; exit 1; }
[[ $(head -c 1 "$text") == $'\r' ]] || { echo "FAILED: the file does not start with the title's carriage return"; exit 1; }
echo "reports end-to-end: passed"

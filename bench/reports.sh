#!/usr/bin/env bash
# Times every listing report of REPORTS over the 100,000-claim file and the
# 20,000-contract file of gen_data.py against the sqlite3 shell selecting
# the same rows in the same order into a file (median wall time of RUNS
# whole processes; ratio ours / sqlite; our peak memory beside it, and on a
# 10,000-claim shop). The peak counts the pages of mapped files: those of
# the key file that a walk maps in (shared with the page cache, about 45
# bytes a record for one key), and a data file of at most 16 MiB that a
# report run maps whole (the contracts; the claims of the 10,000-claim
# shop), so it is bounded, not proportional to the file; the process's own
# memory ("anon", at the end of the run) stays flat in the file size.
#
#   bench/reports.sh [WORKDIR]        (RUNS=3 by default)
#
# Needs: a release build (make build), python3, sqlite3.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build/bench-reports}
runs=${RUNS:-3}
tool=$here/build/release/tools/braxdata
bench=$here/build/release/bench/reports_bench
gen=${GEN_DATA:-$here/../shared/bench/gen_data.py}
[ -f "$gen" ] || gen=$here/../../shared/bench/gen_data.py  # from a worktree
[ -f "$gen" ] || { echo "set GEN_DATA to gen_data.py" >&2; exit 2; }
[ -x "$tool" ] && [ -x "$bench" ] || { echo "build first: make build" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (apt-get install sqlite3)" >&2; exit 2; }
mkdir -p "$work"
cd "$work"
[ -s claims100k.csv ] || python3 "$gen" claims 100000 >claims100k.csv
[ -s claims10k.csv ] || python3 "$gen" claims 10000 >claims10k.csv
[ -s contracts20k.csv ] || python3 "$gen" contracts 20000 >contracts20k.csv
[ -s contracts2k.csv ] || python3 "$gen" contracts 2000 >contracts2k.csv

for size in 10k 100k; do
  if [ ! -s "shop$size/CLAIM.DAT" ]; then
    rm -rf "shop$size" && mkdir "shop$size"
    "$tool" -C "shop$size" import CLAIM.DAT "claims$size.csv" >/dev/null
    c=contracts20k.csv
    [ $size = 10k ] && c=contracts2k.csv
    "$tool" -C "shop$size" import WARDATA.DAT "$c" >/dev/null
  fi
done

if [ ! -s sq.db ]; then
  sqlite3 sq.db "CREATE TABLE claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, TECH, PAID, STATUS, STATUS_DATE,
    DATEREQ, DATESERV, DATEPUR, PROMISED, BILLED, CLAIM_SENT, CERTIFICATE, TYPE, BALANCE, TOTAL, TOTAL_PAYMNT, LABOR,
    PARTS, PURCH_ORD_NO, ZIP, COMPLAINT, WARRANTY);" ".import --csv --skip 1 claims100k.csv claims" \
    "CREATE TABLE contracts(CONTRACT_NO, CUSTOMER, DATE08, BRAND, MODEL, SERIAL, TYPE, EXPIRES, ORIG_COST,
    RENEWAL_FEE, PERIOD, COVERAGE, EXTENT);" ".import --csv --skip 1 contracts20k.csv contracts" \
    "CREATE INDEX nar_by_tech ON claims(PAID COLLATE NOCASE, TECH COLLATE NOCASE, NAME COLLATE NOCASE);
     CREATE INDEX nar_by_status ON claims(PAID COLLATE NOCASE, STATUS COLLATE NOCASE, STATUS_DATE);
     CREATE INDEX nar_by_paid ON claims(PAID COLLATE NOCASE, DATEREQ);
     CREATE INDEX nar_by_paid_name ON claims(PAID COLLATE NOCASE, NAME COLLATE NOCASE);
     CREATE INDEX nar_by_paid_bran ON claims(PAID COLLATE NOCASE, BRAND COLLATE NOCASE, MODEL COLLATE NOCASE);
     CREATE INDEX nar_by_certifica ON claims(CERTIFICATE COLLATE NOCASE);
     CREATE INDEX nar_by_serial1 ON claims(SERIAL COLLATE NOCASE);
     CREATE INDEX wrd_by_expires ON contracts(EXPIRES);
     CREATE INDEX wrd_by_customer ON contracts(CUSTOMER COLLATE NOCASE, DATE08);
     CREATE UNIQUE INDEX wrd_by_contract ON contracts(CONTRACT_NO COLLATE NOCASE);"
fi

# The same rows in the same order, for each report.
declare -A query=(
  [TECH_PELVORA]="SELECT CLAIM_NO, NAME, DATEREQ, DATESERV, WARRANTY, STATUS, TYPE, BALANCE, TECH FROM claims
    WHERE PAID = 'N' AND TECH <> '' ORDER BY PAID COLLATE NOCASE, TECH COLLATE NOCASE, NAME COLLATE NOCASE;"
  [TECH_ALL]="SELECT CLAIM_NO, NAME, DATEREQ, DATESERV, WARRANTY, STATUS, TYPE, BALANCE, TECH FROM claims
    WHERE TECH <> '' ORDER BY PAID COLLATE NOCASE, TECH COLLATE NOCASE, NAME COLLATE NOCASE;"
  [BY_STATUS]="SELECT CLAIM_NO, TECH, NAME, DATEREQ, STATUS_DATE, BRAND, MODEL, PURCH_ORD_NO FROM claims
    WHERE PAID = 'N' ORDER BY PAID COLLATE NOCASE, STATUS COLLATE NOCASE, STATUS_DATE;"
  [PRINT_NOTPD]="SELECT DATEREQ, NAME, BRAND, TYPE, PROMISED, COMPLAINT, MODEL FROM claims
    WHERE PAID = 'N' AND CAST(BALANCE AS REAL) = 0 ORDER BY PAID COLLATE NOCASE, DATEREQ;"
  [PRINT_BILLED]="SELECT NAME, DATESERV, BRAND, MODEL, SERIAL, TOTAL_PAYMNT, BALANCE FROM claims
    WHERE PAID = 'N' AND BILLED <> '' ORDER BY PAID COLLATE NOCASE, NAME COLLATE NOCASE;"
  [PRINT_SUBMIS]="SELECT BRAND, DATESERV, MODEL, SERIAL, LABOR, PARTS, NAME, CLAIM_NO, TOTAL_PAYMNT, BALANCE FROM claims
    WHERE PAID = 'N' AND CLAIM_SENT <> '' ORDER BY PAID COLLATE NOCASE, BRAND COLLATE NOCASE, MODEL COLLATE NOCASE;"
  [SPEND]="SELECT c.CERTIFICATE, c.NAME, c.TYPE, c.DATESERV, c.TOTAL, w.ORIG_COST FROM claims c
    LEFT JOIN contracts w ON w.CONTRACT_NO = c.CERTIFICATE COLLATE NOCASE
    WHERE c.CERTIFICATE <> '' ORDER BY c.CERTIFICATE COLLATE NOCASE;"
  [SPEND_ITEM]="SELECT SERIAL, CERTIFICATE, TYPE, DATESERV, TOTAL FROM claims
    WHERE CERTIFICATE <> '' AND DATESERV BETWEEN '2015-01-01' AND '2026-12-31' ORDER BY SERIAL COLLATE NOCASE;"
  [CONTRACT_LIS]="SELECT CUSTOMER, BRAND, TYPE, EXPIRES FROM contracts
    WHERE EXPIRES BETWEEN '2015-01-01' AND '2026-12-31' ORDER BY EXPIRES;"
  [PRINT_RENEWA]="SELECT * FROM contracts
    WHERE EXPIRES BETWEEN '2015-01-01' AND '2026-12-31' ORDER BY CUSTOMER COLLATE NOCASE, DATE08;"
)

# median CMD...: the median wall time of RUNS runs of CMD, in seconds to
# the tenth of a millisecond (GNU time's hundredths are too coarse for the
# runs of a few tens of milliseconds).
median() {
  local times=() t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>run.err || { cat run.err >&2; exit 1; }
    t1=$EPOCHREALTIME
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", b - a}')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

printf '%-13s %9s %9s %6s %10s %12s %12s %12s %12s\n' report ours_s sqlite_s ratio lines peak100k_KB peak10k_KB \
  anon100k_KB anon10k_KB
for r in TECH_PELVORA TECH_ALL BY_STATUS PRINT_NOTPD PRINT_BILLED PRINT_SUBMIS SPEND SPEND_ITEM CONTRACT_LIS PRINT_RENEWA; do
  ours=$(median "$bench" --timed shop100k "$r")
  theirs=$(median sqlite3 sq.db ".output sq_out.txt" "${query[$r]}")
  read -r _ _ _ lines _ peak _ _ anon _ < <("$bench" shop100k "$r")
  read -r _ _ _ _ _ peak10 _ _ anon10 _ < <("$bench" shop10k "$r")
  awk -v r="$r" -v o="$ours" -v s="$theirs" -v l="$lines" -v p="$peak" -v q="$peak10" -v a="$anon" -v b="$anon10" \
    'BEGIN {printf "%-13s %9s %9s %6.2f %10s %12s %12s %12s %12s\n", r, o, s, (s > 0 ? o / s : 0), l, p, q, a, b}'
done

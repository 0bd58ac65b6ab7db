#!/usr/bin/env bash
# Times the data tool against the sqlite3 shell doing the same work on the
# same CSV: import 200,000 payments (9 keys) and 100,000 claims (22 keys),
# export each in a key's order, rebuild all keys, check each file (sqlite3:
# its integrity check) and back up both files. Each step runs RUNS
# times as pairs (ours, then sqlite3 right after), so both meet the same
# load on a shared machine; it prints median wall and CPU times, the median
# of the paired ratios, peak memory and file sizes.
#
#   bench/datatool.sh [WORKDIR]        (RUNS=5 by default)
#   BIG=1 bench/datatool.sh            also imports 2,000,000 payments once,
#                                      to show that peak memory stays flat
#   NOCOLS=1                           skips the export of the CSV's columns
#                                      (for builds without export --columns)
#   BRAXDATA=path                      times another build of braxdata
#
# Needs: a release build (make build), python3, sqlite3, GNU time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$here/build/bench-work}
runs=${RUNS:-5}
tool=${BRAXDATA:-$here/build/release/tools/braxdata}
gen=${GEN_DATA:-$here/../shared/bench/gen_data.py}
[ -f "$gen" ] || gen=$here/../../shared/bench/gen_data.py  # from a worktree under wt/
[ -x "$tool" ] || { echo "build first: make build" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (apt-get install sqlite3)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }
mkdir -p "$work"
cd "$work"
[ -s payments.csv ] || python3 "$gen" payments 200000 >payments.csv
[ -s claims.csv ] || python3 "$gen" claims 100000 >claims.csv

pragmas="PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-400000;"

# SQLite schema: the CSV's columns, one index per key, text parts NOCASE.
cat >pay_schema.sql <<'EOF'
CREATE TABLE payments(CASH, NUMBER, "CHECK", CHECK_NO, CLAIM_NO, CREDIT, CUSTOMER, DATE, DATEDEP, DESCRIPTION, DEPOSITED);
CREATE INDEX pay_by_date ON payments(DATE);
CREATE INDEX pay_by_claim_no ON payments(CLAIM_NO COLLATE NOCASE, DATE);
CREATE INDEX pay_by_descript ON payments(DESCRIPTION COLLATE NOCASE);
CREATE INDEX pay_by_customer ON payments(CUSTOMER COLLATE NOCASE);
CREATE INDEX pay_by_deposited ON payments(DEPOSITED COLLATE NOCASE, DESCRIPTION COLLATE NOCASE);
CREATE INDEX pay_by_check_no ON payments(CHECK_NO COLLATE NOCASE);
CREATE INDEX pay_by_datedep ON payments(DATEDEP);
CREATE INDEX pay_by_dep_desc ON payments(DATEDEP, DESCRIPTION COLLATE NOCASE);
CREATE INDEX pay_by_number ON payments(NUMBER);
EOF
# The claims CSV has no service-call column, so that key indexes NAME alone.
cat >claim_schema.sql <<'EOF'
CREATE TABLE claims(CLAIM_NO, NAME, BRAND, MODEL, SERIAL, DEALER, TECH, PAID, STATUS, STATUS_DATE, DATEREQ, DATESERV,
  DATEPUR, PROMISED, BILLED, CLAIM_SENT, CERTIFICATE, TYPE, BALANCE, TOTAL, TOTAL_PAYMNT, LABOR, PARTS, PURCH_ORD_NO, ZIP,
  COMPLAINT, WARRANTY);
CREATE INDEX nar_by_brand ON claims(BRAND COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_promised ON claims(PROMISED);
CREATE INDEX nar_by_name ON claims(NAME COLLATE NOCASE, BRAND COLLATE NOCASE);
CREATE INDEX nar_by_status ON claims(PAID COLLATE NOCASE, STATUS COLLATE NOCASE, STATUS_DATE);
CREATE UNIQUE INDEX nar_by_claim_no ON claims(CLAIM_NO COLLATE NOCASE);
CREATE INDEX nar_by_model ON claims(MODEL COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_model1 ON claims(MODEL COLLATE NOCASE);
CREATE INDEX nar_by_serial ON claims(SERIAL COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_serial1 ON claims(SERIAL COLLATE NOCASE);
CREATE INDEX nar_by_dealer ON claims(DEALER COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_paid ON claims(PAID COLLATE NOCASE, DATEREQ);
CREATE INDEX nar_by_paid_bran ON claims(PAID COLLATE NOCASE, BRAND COLLATE NOCASE, MODEL COLLATE NOCASE);
CREATE INDEX nar_by_paid_name ON claims(PAID COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_scall ON claims(NAME COLLATE NOCASE);
CREATE INDEX nar_by_paid_inv ON claims(PAID COLLATE NOCASE, CLAIM_NO COLLATE NOCASE);
CREATE INDEX nar_by_paid_dlr ON claims(PAID COLLATE NOCASE, DEALER COLLATE NOCASE);
CREATE INDEX nar_by_dealer1 ON claims(DEALER COLLATE NOCASE);
CREATE INDEX nar_by_brand1 ON claims(BRAND COLLATE NOCASE);
CREATE INDEX nar_by_zip ON claims(ZIP);
CREATE INDEX nar_by_paid_modl ON claims(PAID COLLATE NOCASE, MODEL COLLATE NOCASE);
CREATE INDEX nar_by_tech ON claims(PAID COLLATE NOCASE, TECH COLLATE NOCASE, NAME COLLATE NOCASE);
CREATE INDEX nar_by_certifica ON claims(CERTIFICATE COLLATE NOCASE);
EOF

# once CMD...: runs CMD under GNU time; sets t (wall s), c (cpu s), m (peak KB)
once() {
  /usr/bin/time -f "%e %U %S %M" -o time.out "$@" >/dev/null 2>run.err || { cat run.err >&2; exit 1; }
  local u s
  read -r t u s m <time.out
  c=$(echo "$u + $s" | bc)
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# pair STEP: runs the commands in the arrays ours_cmd and sq_cmd (after the
# functions prep_ours and prep_sq) RUNS times as pairs; appends results.
pair() {
  local step=$1 ot=() st=() oc=() sc=() ratio=() om=0 sm=0
  for ((i = 0; i < runs; i++)); do
    prep_ours; once "${ours_cmd[@]}"; ot+=("$t"); oc+=("$c"); ((m > om)) && om=$m
    prep_sq; once "${sq_cmd[@]}"; st+=("$t"); sc+=("$c"); ((m > sm)) && sm=$m
    ratio+=("$(echo "scale=3; ${ot[-1]} / ${st[-1]}" | bc)")
  done
  results+=("ours $step $(printf '%s\n' "${ot[@]}" | median) $(printf '%s\n' "${oc[@]}" | median) $om")
  results+=("sqlite $step $(printf '%s\n' "${st[@]}" | median) $(printf '%s\n' "${sc[@]}" | median) $sm")
  ratios+=("$step $(printf '%s\n' "${ratio[@]}" | median)")
}

results=()
ratios=()
sizes=()
rm -rf both
for kind in pay claim; do
  if [ $kind = pay ]; then
    file=PAYMENTS.DAT; csv=payments.csv; table=payments; key=BY_DATE; order="DATE"
  else
    file=CLAIM.DAT; csv=claims.csv; table=claims; key=BY_PAID_NAME; order="PAID COLLATE NOCASE, NAME COLLATE NOCASE"
  fi
  base=${file%.DAT}
  prep_ours() { rm -rf ours && mkdir ours; }
  prep_sq() { rm -f sq_$kind.db sq_$kind.db-wal sq_$kind.db-shm; }
  ours_cmd=("$tool" -C ours import "$file" "$csv")
  sq_cmd=(sqlite3 "sq_$kind.db" "$pragmas" ".read ${kind}_schema.sql" ".import --csv --skip 1 $csv $table")
  pair "import $kind"
  prep_ours() { :; }
  prep_sq() { :; }
  ours_cmd=("$tool" -C ours export "$file" --key "$key" -o ours_out.csv)
  sq_cmd=(sqlite3 "sq_$kind.db" "$pragmas" ".headers on" ".mode csv" ".output sq_out.csv"
    "SELECT * FROM $table ORDER BY $order;")
  pair "export $kind"
  # The same, but both write just the CSV's columns (ours holds every
  # field of the record: 144 columns for a claim, where the CSV has 27).
  if [ -z "${NOCOLS:-}" ]; then
    cols=$(head -1 "$csv" | tr -d '\r')
    ours_cmd=("$tool" -C ours export "$file" --key "$key" --columns "$cols" -o ours_out.csv)
    sq_cmd=(sqlite3 "sq_$kind.db" "$pragmas" ".headers on" ".mode csv" ".output sq_out.csv"
      "SELECT * FROM $table ORDER BY $order;")
    pair "export-csvcols $kind"
  fi
  ours_cmd=("$tool" -C ours rebuild "$file")
  sq_cmd=(sqlite3 "sq_$kind.db" "$pragmas" "REINDEX;")
  pair "rebuild $kind"
  # Every record against every key, and the structure.
  ours_cmd=("$tool" -C ours check "$file")
  sq_cmd=(sqlite3 "sq_$kind.db" "$pragmas" "PRAGMA integrity_check;")
  pair "check $kind"
  mkdir -p both && cp ours/"$base".* both/
  sizes+=("$kind ours $(stat -c %s ours/$base.DAT ours/$base.KEY | paste -sd+ | bc) sqlite $(stat -c %s sq_$kind.db | paste -sd+ | bc)")
done

# A backup of both files (data and keys, copied under a reader's lock and
# checked), beside the sqlite3 shell's online backup of both databases.
prep_ours() { rm -rf backup; }
prep_sq() { rm -f sq_backup_pay.db sq_backup_claim.db; }
ours_cmd=("$tool" -C both backup backup)
sq_cmd=(sh -c 'sqlite3 sq_pay.db ".backup sq_backup_pay.db" && sqlite3 sq_claim.db ".backup sq_backup_claim.db"')
pair "backup both"
rm -rf both backup sq_backup_pay.db sq_backup_claim.db

if [ -n "${BIG:-}" ]; then
  [ -s payments2m.csv ] || python3 "$gen" payments 2000000 >payments2m.csv
  rm -rf big && mkdir big
  once "$tool" -C big import PAYMENTS.DAT payments2m.csv
  results+=("ours import pay2M $t $c $m")
  rm -rf big
fi

printf '\n%-28s %9s %9s %10s\n' "step" "wall s" "cpu s" "peak KB"
printf '%s\n' "${results[@]}" | awk '{printf "%-28s %9s %9s %10s\n", $1" "$2" "$3, $4, $5, $6}'
echo
echo "ratios ours / sqlite (median of $runs paired wall-time ratios):"
printf '%s\n' "${ratios[@]}" | awk '{printf "  %-22s %.2f\n", $1" "$2, $3}'
echo
echo "file sizes in bytes (ours: data + keys):"
printf '  %s\n' "${sizes[@]}"

#!/usr/bin/env bash
# Makes a demo shop in ./demo-shop (once) and starts the programs on it
# from a small menu; the menu comes back when a program ends.
#   tools/demo.sh            the menu
#   tools/demo.sh reports    one program alone (pelvoran, morkavet, reports)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/release"
shop="$here/demo-shop"
[[ -d "$shop" ]] || BRAXEN_HELP_FILE="$here/data/CLAIM.HLP" "$bin/tools/braxdata" demo "$shop"
cp "$here/data/CLAIM.HLP" "$shop/CLAIM.HLP"  # F1 help, kept current

# name, what it does: the programs of the suite, in menu order.
programs=(
  "pelvoran|PELVORAN  payments, deposits, daily takings (no password: press Enter)"
  "morkavet|MORKAVET  customers, dealers, brands, codes, parts, shop setup"
  "reports|REPORTS   statements, contracts, technician and status reports"
)

run() {
  local exe="$bin/$1/$1"
  if [[ ! -x "$exe" ]]; then
    echo "$exe is missing: run 'make build'." >&2
    return 1
  fi
  (cd "$shop" && "$exe") || true
}

if [[ $# -gt 0 ]]; then
  name=$(tr '[:upper:]' '[:lower:]' <<<"$1")
  for p in "${programs[@]}"; do
    [[ ${p%%|*} == "$name" ]] || continue
    [[ -x "$bin/$name/$name" ]] || { echo "$bin/$name/$name is missing: run 'make build'." >&2; exit 1; }
    cd "$shop"
    exec "$bin/$name/$name"
  done
  echo "no program named $1 (pelvoran, morkavet, reports)" >&2
  exit 2
fi

while :; do
  built=()
  for p in "${programs[@]}"; do
    [[ -x "$bin/${p%%|*}/${p%%|*}" ]] && built+=("$p")
  done
  if [[ ${#built[@]} -eq 0 ]]; then
    echo "The demo shop is ready in $shop, but no program is built: run 'make build'." >&2
    exit 1
  fi
  clear 2>/dev/null || true
  echo "BRAXENTOLVIRAD - demo shop in $shop"
  echo
  for i in "${!built[@]}"; do echo "  $((i + 1))  ${built[$i]#*|}"; done
  echo "  q  quit"
  echo
  read -r -p "Program: " choice || exit 0
  case "$choice" in
    q | Q) exit 0 ;;
    *[!0-9]*) continue ;;
  esac
  ((choice >= 1 && choice <= ${#built[@]})) || continue
  p="${built[$((choice - 1))]}"
  run "${p%%|*}"
done

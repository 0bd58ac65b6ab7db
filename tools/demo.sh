#!/usr/bin/env bash
# Starts PELVORAN (or the program named: pelvoran, morkavet) on a demo shop
# in ./demo-shop, making the shop first.
set -euo pipefail
program=${1:-pelvoran}
case "$program" in
  pelvoran|morkavet) ;;
  *) echo "usage: tools/demo.sh [pelvoran|morkavet]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
bin="$here/build/release"
shop="$here/demo-shop"
[[ -d "$shop" ]] || BRAXEN_HELP_FILE="$here/data/CLAIM.HLP" "$bin/tools/braxdata" demo "$shop"
cp "$here/data/CLAIM.HLP" "$shop/CLAIM.HLP"  # F1 help, kept current
if [[ ! -x "$bin/$program/$program" ]]; then
  echo "The demo shop is ready in $shop, but $bin/$program/$program is missing: run 'make build'." >&2
  exit 1
fi
cd "$shop"
exec "$bin/$program/$program"

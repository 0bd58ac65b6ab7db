// Menu items whose procedures are still being written show a notice.
#include "pelvoran/program.h"
#include "screen/help.h"

namespace brax {

namespace {
void not_yet(Pelvoran& p) { show_message(p.ui, "This part of PELVORAN is not built yet."); }
}  // namespace

void BY_DEPOSITED(Pelvoran& p) { not_yet(p); }
void DEP_BY_DATE(Pelvoran& p) { not_yet(p); }
void PELVORAN_DAY(Pelvoran& p) { not_yet(p); }
void PELVORANDESC(Pelvoran& p) { not_yet(p); }
void PELVORANCLAI(Pelvoran& p) { not_yet(p); }
void PELVORANCUST(Pelvoran& p) { not_yet(p); }
void PELVORANCHEC(Pelvoran& p) { not_yet(p); }

}  // namespace brax

// Menu items whose procedures are still being written show a notice.
#include "pelvoran/program.h"
#include "screen/help.h"

namespace brax {

namespace {
void not_yet(Pelvoran& p) { show_message(p.ui, "This part of PELVORAN is not built yet."); }
}  // namespace

void PRT_DEPOSIT(Pelvoran& p) { not_yet(p); }
void DEPOSIT_SLIP(Pelvoran& p) { not_yet(p); }
void DEPOSIT_SLI2(Pelvoran& p) { not_yet(p); }
void PRINT_DEPOS(Pelvoran& p) { not_yet(p); }
void DEPLISTING(Pelvoran& p) { not_yet(p); }
void GET_PELVORAN(Pelvoran& p) { not_yet(p); }

}  // namespace brax

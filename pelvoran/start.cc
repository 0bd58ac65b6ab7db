#include "pelvoran/program.h"

namespace brax {

void DEPOSITED(Pelvoran& p) { (void)p; }
void PELVORANMENU(Pelvoran& p) { (void)p; }

}  // namespace brax

#include "pelvoran/program.h"

#include "record/openfiles.h"
#include "screen/startup.h"

namespace brax {

Pelvoran::Pelvoran(Terminal& terminal, const std::string& dir)
    : ui(terminal), store(dir), PAY(store, PAY::DEF), SET(store, SET::DEF), PasswordEntry(8, ' ') {
  store.set_create_rights(pelvoran_files().creatable);
  g.printing.dir = dir;
}

int32_t Pelvoran::today() const { return today_day_number(); }

int run_pelvoran(Terminal& terminal, const std::string& dir) {
  Pelvoran p(terminal, dir);
  p.ui.blank();
  p.ui.help("CLAIM.HLP");
  ScreenStartupDisplay display(p.ui);
  if (!G_OPENFILES(p.store, {&p.PAY, &p.SET}, display)) return 1;
  DEPOSITED(p);
  return 0;
}

}  // namespace brax

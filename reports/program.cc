/*
 * Builds the report program's state over one data directory and runs it: the start-up screen
 * shows, the seven files open, and the main menu runs only if G_OPENFILES succeeds; otherwise
 * run_reports returns 1.
 */
#include "reports/program.h"

#include "record/openfiles.h"
#include "screen/startup.h"

namespace brax {

Reports::Reports(Terminal& terminal, const std::string& dir)
    : ui(terminal),
      store(dir),
      CIT(store, CIT::DEF),
      NAR(store, NAR::DEF),
      CUS(store, CUS::DEF),
      ORD(store, ORD::DEF),
      REP(store, REP::DEF),
      WRD(store, WRD::DEF),
      SET(store, SET::DEF) {
  store.set_create_rights(reports_files().creatable);
  g.printing.dir = dir;
}

int run_reports(Terminal& terminal, const std::string& dir) {
  Reports p(terminal, dir);
  // The start-up messages show on a blue screen.
  p.ui.grid().fill(1, 1, kRows, kCols, ' ', attr(LightGray, LightBlue));
  p.ui.help("CLAIM.HLP", "RPTMAIN");
  {
    // The display is scoped to this block, so it is destroyed before MAIN_MENU runs.
    ScreenStartupDisplay display(p.ui);
    if (!G_OPENFILES(p.store, {&p.CIT, &p.NAR, &p.CUS, &p.ORD, &p.REP, &p.WRD, &p.SET}, display)) return 1;
  }
  MAIN_MENU(p);
  return 0;
}

}  // namespace brax

/*
 * Builds one run of MORKAVET (its screen, the store on the data directory and a record buffer for
 * each of its thirteen files) and runs it. The run shows help, opens the files through G_OPENFILES
 * with the startup display, reads the setup record and enters the data menu.
 */
#include "morkavet/program.h"

#include "record/openfiles.h"
#include "screen/startup.h"

namespace brax {

Morkavet::Morkavet(Terminal& terminal, const std::string& dir)
    : ui(terminal),
      store(dir),
      BRA(store, BRA::DEF),
      CIT(store, CIT::DEF),
      NAR(store, NAR::DEF),
      CUS(store, CUS::DEF),
      DEA(store, DEA::DEF),
      INV(store, INV::DEF),
      MOD(store, MOD::DEF),
      PAR(store, PAR::DEF),
      REP(store, REP::DEF),
      SET(store, SET::DEF),
      TAX(store, TAX::DEF),
      TYP(store, TYP::DEF),
      VEN(store, VEN::DEF) {
  // Each file named in the creatable set may be made when it is missing; the rest must already
  // exist.
  store.set_create_rights(morkavet_files().creatable);
  g.printing.dir = dir;
}

std::vector<File*> Morkavet::files() {
  return {&BRA, &CIT, &NAR, &CUS, &DEA, &INV, &MOD, &PAR, &REP, &SET, &TAX, &TYP, &VEN};
}

void Morkavet::read_setup() {
  SET.rec.clear();
  // A failed get is cleared again, so the buffer is blank as the header promises.
  if (!SET.get(1).ok()) SET.rec.clear();
}

int run_morkavet(Terminal& terminal, const std::string& dir) {
  Morkavet p(terminal, dir);
  p.ui.blank();
  p.ui.help("CLAIM.HLP", "MORKAVET");
  ScreenStartupDisplay display(p.ui);
  // Exit status 1 when the files cannot all be opened; the menu never runs.
  if (!G_OPENFILES(p.store, p.files(), display)) return 1;
  // The shop's name shows on the first menu.
  p.read_setup();
  DATA_MENU(p);
  return 0;
}

}  // namespace brax

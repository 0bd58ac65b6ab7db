/*
 * Builds the program's state over a data directory and runs it. The constructor ties PAY and SET
 * to one store and limits which files it may create. run_pelvoran opens both files, then hands
 * control to DEPOSITED. It returns 1 when opening fails or the password is refused, and 0
 * otherwise.
 */
#include "pelvoran/program.h"

#include "record/catalogue.h"
#include "record/openfiles.h"
#include "screen/startup.h"

namespace brax {

Pelvoran::Pelvoran(Terminal& terminal, const std::string& dir)
    : ui(terminal), store(dir), PAY(store, PAY::DEF), SET(store, SET::DEF), PasswordEntry(8, ' ') {
  store.set_create_rights(pelvoran_files().creatable);
  g.printing.dir = dir;
}

int32_t Pelvoran::today() const { return today_day_number(); }

int run_pelvoran(Terminal& terminal, const std::string& dir, std::string* message) {
  Pelvoran p(terminal, dir);
  p.ui.blank();
  p.ui.help("CLAIM.HLP", "PELVORAN");
  ScreenStartupDisplay display(p.ui);
  try {
    if (!G_OPENFILES(p.store, {&p.PAY, &p.SET}, display)) return 1;
  } catch (const ProgramStop& stop) {
    // The line left on standard error says what to do about it.
    const std::string file = p.PAY.is_open() ? SET::DEF.file_name : PAY::DEF.file_name;
    // If PAY is already open, the stop came from SET, so the advice names SET's file.
    const std::string advice = startup_advice(p.store.errorcode(), file, "pelvoran");
    throw ProgramStop(std::string(stop.what()) + (advice.empty() ? "" : ". " + advice));
  }
  DEPOSITED(p);
  // A refused password gives exit code 1 and, when the caller asked for one, a message.
  if (p.PasswordRefused) {
    if (message) *message = "wrong password";
    return 1;
  }
  return 0;
}

}  // namespace brax

// The start-up opening's messages on the screen: "SHARING FILE: ..." on row
// 25, the rebuild notice in reverse video, and the stop message that only
// Esc leaves (Enter shows it again). Shared by the three programs.
#pragma once

#include <string>
#include <string_view>

#include "record/openfiles.h"
#include "screen/window.h"

namespace brax {

class ScreenStartupDisplay : public StartupDisplay {
 public:
  explicit ScreenStartupDisplay(Ui& ui) : ui_(ui) {}
  void row25(std::string_view text, bool reverse) override;
  // Shows the stop message until the user presses Esc, then stops the
  // program (Ui::stop throws ProgramStop with `text`).
  void stop(std::string_view text) override;
  void blank() override;

 private:
  Ui& ui_;
};

// What to do about a start-up that stopped at `file_name` with the store
// error `error`, in one sentence for the line the program leaves on
// standard error ("Start pelvoran in the shop's data directory; ...");
// "" when there is nothing to add to the error text.
std::string startup_advice(int error, const std::string& file_name, const std::string& program);

}  // namespace brax

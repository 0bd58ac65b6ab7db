#include "screen/startup.h"

#include <string>

#include "screen/dialogs.h"

namespace brax {

void ScreenStartupDisplay::row25(std::string_view text, bool reverse) {
  const Attr colour = reverse ? attr(Black, LightGray) : attr(LightGray, Black);
  ui_.grid().fill(kRows, 1, 1, kCols, ' ', colour);
  const std::string t(text.substr(0, kCols));
  ui_.grid().put(kRows, (kCols - int(t.size())) / 2 + 1, t, colour);
  ui_.present();
}

void ScreenStartupDisplay::stop(std::string_view text) {
  // Enter does not go on with the start-up: the message comes back.
  while (stop_message(ui_, text)) {
  }
  ui_.stop(std::string(text));
}

void ScreenStartupDisplay::blank() {
  ui_.blank();
  ui_.present();
}

}  // namespace brax

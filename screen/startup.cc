/*
 * Shows start-up messages through a Ui: a centred line on the bottom row, a stop message repeated
 * until it is dismissed and then Ui::stop, and a blank screen. startup_advice turns a store error
 * code into a one-sentence hint naming the file and program.
 */
#include "screen/startup.h"

#include <string>

#include "screen/dialogs.h"

namespace brax {

void ScreenStartupDisplay::row25(std::string_view text, bool reverse) {
  const Attr colour = reverse ? attr(Black, LightGray) : attr(LightGray, Black);
  ui_.grid().fill(kRows, 1, 1, kCols, ' ', colour);
  // The text is cut to kCols and centred; with 80 columns, a 20-character text starts at column
  // 31.
  const std::string t(text.substr(0, kCols));
  ui_.grid().put(kRows, (kCols - int(t.size())) / 2 + 1, t, colour);
  ui_.present();
}

void ScreenStartupDisplay::stop(std::string_view text) {
  // Enter does not go on with the start-up: the message comes back.
  while (stop_message(ui_, text)) {
  }
  // Runs only after stop_message returns false.
  ui_.stop(std::string(text));
}

void ScreenStartupDisplay::blank() {
  ui_.blank();
  ui_.present();
}

std::string startup_advice(int error, const std::string& file, const std::string& program) {
  switch (error) {
    case kFileNotFound:
    case kPathNotFound:
    case kNoCreateAttribute:
      return "Start " + program + " in the shop's data directory; for a demo shop run 'braxdata demo DIR' and start " +
             program + " in DIR.";
    case kAccessDenied:
      return "This login may not use the shop's files: check the data directory's owner, group and permissions.";
    case kFileLocked:
    case kSharingViolation:
      return "Another station has " + file + " to itself (a key rebuild?): try again when it is done.";
    case kKeysMustBeRebuilt:
    case kInvalidDataFile:
    case kInvalidKeyFile:
    case kMemoNotFound:
    case kIoError:
      return file + " is damaged: close the programs at every station, then run 'braxdata check " + file +
             "' and 'braxdata rebuild " + file + "'.";
    // Other errors get "", so the caller adds nothing to the error text.
    default:
      return "";
  }
}

}  // namespace brax

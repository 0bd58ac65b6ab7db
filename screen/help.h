// The help viewer: F1 shows the current screen's topic from the help file
// named by HELP(file) ("CLAIM.HLP" in the current directory), in a window
// the user scrolls with the arrows, PgUp, PgDn, Home and End and leaves
// with Esc.
//
// The help file is plain UTF-8 text. A line starting with '@' begins a
// topic: '@', the topic name, a space and a title ("@KEYS Keys and their
// aliases"); the lines up to the next topic are its text. Lines before the
// first topic are comments. Topic names are compared ignoring case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brax {

class Ui;

struct HelpTopic {
  std::string name;                 // "KEYS"
  std::string title;                // CP437
  std::vector<std::string> lines;   // CP437, trailing blank lines dropped
};

// Parses help file text (UTF-8).
std::vector<HelpTopic> parse_help(std::string_view text);
// The topic `name` of the help file at `path`; nullopt with `file_found`
// telling whether the file could be read.
std::optional<HelpTopic> find_help(const std::string& path, std::string_view name, bool* file_found);

// Shows `topic` of the Ui's help file, or the message "Help file cannot be
// found" / "No help for this topic can be found".
void show_help(Ui& ui, std::string_view topic);
// A small window with one line of text; any key leaves.
void show_message(Ui& ui, std::string_view cp437_message);

}  // namespace brax

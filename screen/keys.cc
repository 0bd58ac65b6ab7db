/*
 * Translates between the key names that tests script with and the integer key codes, in both
 * directions. key_code tries the fixed table, then a single character, then the F-key prefixes
 * with a number 1 to 12, and last Alt or Ctrl followed by one upper-case letter. key_name checks
 * the table first, then the numeric ranges for F-keys, Alt and Ctrl, then printable characters.
 * Any code that matches none of these falls back to "#" and its decimal value.
 */
#include "screen/keys.h"

#include <charconv>

namespace brax {

namespace {
// One row of the fixed name table. key_code returns the first row whose name matches, and key_name
// returns the first row whose code matches.
struct Named {
  const char* name;
  int code;
};
constexpr Named kNames[] = {
    {"Esc", key::Esc},           {"Enter", key::Enter},         {"Backspace", key::Backspace},
    {"Tab", key::Tab},           {"KpStar", key::KpStar},       {"Home", key::Home},
    {"Up", key::Up},             {"PgUp", key::PgUp},           {"KpMinus", key::KpMinus},
    {"Left", key::Left},         {"Right", key::Right},         {"KpPlus", key::KpPlus},
    {"End", key::End},           {"Down", key::Down},           {"PgDn", key::PgDn},
    {"Ins", key::Ins},           {"Del", key::Del},             {"ShiftEsc", key::ShiftEsc},
    {"ShiftEnter", key::ShiftEnter}, {"ShiftTab", key::ShiftTab}, {"CtrlEsc", key::CtrlEsc},
    {"CtrlEnter", key::CtrlEnter}, {"CtrlHome", key::CtrlHome}, {"CtrlPgUp", key::CtrlPgUp},
    {"CtrlLeft", key::CtrlLeft}, {"CtrlRight", key::CtrlRight}, {"CtrlEnd", key::CtrlEnd},
    {"CtrlPgDn", key::CtrlPgDn}, {"Space", ' '},           {"Ctrl2", key::Ctrl2},
};

// Succeeds only when `s` is `prefix` followed by nothing but digits giving 1 to 12. For example,
// "F10" gives 10, while "F13", "F1x" and a bare "F" (no digits for from_chars) give nullopt.
std::optional<int> number_after(std::string_view s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return std::nullopt;
  s.remove_prefix(prefix.size());
  int n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size() || n < 1 || n > 12) return std::nullopt;
  return n;
}
}  // namespace

std::optional<int> key_code(std::string_view name) {
  for (const Named& n : kNames)
    if (name == n.name) return n.code;
  // The byte is cast to uint8_t so that characters above 127 become 128 to 255 rather than
  // negative codes.
  if (name.size() == 1) return uint8_t(name[0]);
  if (auto n = number_after(name, "ShiftF")) return key::ShiftF(*n);
  // "CtrlF" with no number fails here and falls through to the Ctrl-letter branch below, where it
  // becomes Ctrl+F. "AltF" becomes Alt+F the same way.
  if (auto n = number_after(name, "CtrlF")) return key::CtrlF(*n);
  if (auto n = number_after(name, "AltF")) return key::AltF(*n);
  if (auto n = number_after(name, "F")) return key::F(*n);
  // Only 'A' to 'Z' pass this test, so "Altx" is not a name, even though key::Alt itself would
  // upper-case the letter.
  if (name.size() == 4 && name.substr(0, 3) == "Alt" && name[3] >= 'A' && name[3] <= 'Z') return key::Alt(name[3]);
  if (name.size() == 5 && name.substr(0, 4) == "Ctrl" && name[4] >= 'A' && name[4] <= 'Z') return key::Ctrl(name[4]);
  return std::nullopt;
}

std::string key_name(int code) {
  for (const Named& n : kNames)
    if (n.code == code && code != ' ') return n.name;
  // The four F-key blocks do not overlap, and each covers 12 codes. For example, 2058 is F1 + 9,
  // so it names "F10".
  if (code >= key::F1 && code < key::F1 + 12) return "F" + std::to_string(code - key::F1 + 1);
  if (code >= key::ShiftF1 && code < key::ShiftF1 + 12) return "ShiftF" + std::to_string(code - key::ShiftF1 + 1);
  if (code >= key::CtrlF1 && code < key::CtrlF1 + 12) return "CtrlF" + std::to_string(code - key::CtrlF1 + 1);
  if (code >= key::AltF1 && code < key::AltF1 + 12) return "AltF" + std::to_string(code - key::AltF1 + 1);
  // Both bounds are strict, so a bare AltBase or CtrlBase is not named here. For example, 1024 +
  // 'X' names "AltX".
  if (code > key::AltBase && code < key::AltBase + 256) return "Alt" + std::string(1, char(code - key::AltBase));
  if (code > key::CtrlBase && code < key::CtrlBase + 256) return "Ctrl" + std::string(1, char(code - key::CtrlBase));
  // Code 32 is skipped in the table loop above and gets its name here instead.
  if (code == ' ') return "Space";
  if (key::is_char(code)) return std::string(1, char(code));
  // Codes with no name, such as key::None (0), come out as "#0".
  return "#" + std::to_string(code);
}

}  // namespace brax

/*
 * Table-driven tests of decode_key. Each protocol has cases of one key's bytes and the key's name,
 * and each case must decode, without the final flag, to exactly that key using every byte. Further
 * tests cover the NUL byte, the kitty query answer, incomplete sequences that must wait, the way
 * the Esc delay settles them, unknown sequences skipped whole, and several keys decoded one after
 * another.
 */
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include "screen/keys.h"

namespace brax {
namespace {

struct Case {
  const char* bytes;
  // It is compared with key_name of the decoded code, so it must be spelled as key_name spells it.
  const char* key;  // key name
};

// Decoding with `final` false checks that a complete sequence is recognized without waiting for
// the Esc delay; the length check makes sure no trailing byte is left over.
void expect_keys(const Case* begin, const Case* end, const char* protocol) {
  for (const Case* c = begin; c != end; ++c) {
    const std::string_view b(c->bytes);
    const Decoded d = decode_key(b, false);
    EXPECT_EQ(d.status, DecodeStatus::Key) << protocol << ": " << key_name(*key_code(c->key));
    EXPECT_EQ(key_name(d.key), c->key) << protocol;
    EXPECT_EQ(d.length, b.size()) << protocol << ": " << c->key;
  }
}

TEST(KeyDecoder, PlainAndControlBytes) {
  // The line feed and Ctrl+Q cases show that the aliases apply to plain bytes as well as to escape
  // sequences.
  const Case cases[] = {
      {"a", "a"},          {"Z", "Z"},           {" ", "Space"},        {"~", "~"},
      {"\r", "Enter"},     {"\t", "Tab"},        {"\x7f", "Backspace"}, {"\b", "Backspace"},
      {"\n", "CtrlEnter"},  // Ctrl+J, the alias of Ctrl+Enter
      {"\x11", "CtrlEsc"},  // Ctrl+Q, an alias of Ctrl+Esc
      {"\x03", "CtrlC"},   {"\x1a", "CtrlZ"},
      {"\xc3\xa9", "\x82"},  // é is code page 437 130
      {"\xe2\x96\x91", "\xb0"},  // ░
  };
  expect_keys(std::begin(cases), std::end(cases), "plain");
}

TEST(KeyDecoder, LegacyXtermAndVt) {
  // "1;2A" stays Up because arrows have no shifted code, while "1;2P" is Shift+F1; ESC x and ESC X
  // both give AltX.
  const Case cases[] = {
      {"\x1b[A", "Up"},         {"\x1b[B", "Down"},        {"\x1b[C", "Right"},       {"\x1b[D", "Left"},
      {"\x1b[H", "Home"},       {"\x1b[F", "End"},         {"\x1b[1~", "Home"},       {"\x1b[4~", "End"},
      {"\x1b[7~", "Home"},      {"\x1b[8~", "End"},        {"\x1b[2~", "Ins"},        {"\x1b[3~", "Del"},
      {"\x1b[5~", "PgUp"},      {"\x1b[6~", "PgDn"},       {"\x1b[Z", "ShiftTab"},
      {"\x1b[11~", "F1"},       {"\x1b[15~", "F5"},        {"\x1b[17~", "F6"},        {"\x1b[21~", "F10"},
      {"\x1b[23~", "F11"},      {"\x1b[24~", "F12"},
      {"\x1b[1;5H", "CtrlHome"}, {"\x1b[1;5F", "CtrlEnd"},  {"\x1b[5;5~", "CtrlPgUp"}, {"\x1b[6;5~", "CtrlPgDn"},
      {"\x1b[1;5D", "CtrlLeft"}, {"\x1b[1;5C", "CtrlRight"}, {"\x1b[1;2A", "Up"},
      {"\x1b[1;2P", "ShiftF1"},  {"\x1b[1;5Q", "CtrlF2"},   {"\x1b[1;3R", "AltF3"},    {"\x1b[15;2~", "ShiftF5"},
      {"\x1b[21;5~", "CtrlF10"}, {"\x1b[21;3~", "AltF10"},  {"\x1b[20;2~", "ShiftF9"},
      {"\x1bx", "AltX"},         {"\x1bX", "AltX"},         {"\x1b\x1b", "CtrlEsc"},  // Esc Esc
  };
  expect_keys(std::begin(cases), std::end(cases), "xterm");
}

TEST(KeyDecoder, Ss3AndApplicationKeypad) {
  const Case cases[] = {
      {"\x1bOP", "F1"},    {"\x1bOQ", "F2"},    {"\x1bOR", "F3"},     {"\x1bOS", "F4"},
      {"\x1bOA", "Up"},    {"\x1bOD", "Left"},  {"\x1bOH", "Home"},   {"\x1bOF", "End"},
      {"\x1bOj", "KpStar"}, {"\x1bOk", "KpPlus"}, {"\x1bOm", "KpMinus"}, {"\x1bOM", "Enter"},
      {"\x1bOp", "0"},     {"\x1bOy", "9"},     {"\x1bOn", "."},
      {"\x1bO2P", "ShiftF1"}, {"\x1bO5S", "CtrlF4"},
  };
  expect_keys(std::begin(cases), std::end(cases), "SS3");
}

TEST(KeyDecoder, LinuxConsoleAndRxvt) {
  const Case cases[] = {
      {"\x1b[[A", "F1"},     {"\x1b[[B", "F2"},     {"\x1b[[E", "F5"},
      {"\x1b[25~", "ShiftF1"}, {"\x1b[26~", "ShiftF2"}, {"\x1b[28~", "ShiftF3"}, {"\x1b[34~", "ShiftF8"},
      {"\x1b[7^", "CtrlHome"}, {"\x1b[8^", "CtrlEnd"}, {"\x1b[5^", "CtrlPgUp"}, {"\x1b[6^", "CtrlPgDn"},
      {"\x1b[11^", "CtrlF1"},  {"\x1b[12$", "ShiftF2"},
      {"\x1bOd", "CtrlLeft"},  {"\x1bOc", "CtrlRight"}, {"\x1b[a", "Up"},
  };
  expect_keys(std::begin(cases), std::end(cases), "console/rxvt");
}

TEST(KeyDecoder, XtermModifyOtherKeys) {
  // 27 as the first parameter brings the key's code point: 13 is Enter, 27 is Esc, 9 is Tab and 97
  // is 'a'. Ctrl with 106 or 113 gives the aliases, and Shift with 65 stays 'A'.
  const Case cases[] = {
      {"\x1b[27;5;13~", "CtrlEnter"}, {"\x1b[27;5;27~", "CtrlEsc"}, {"\x1b[27;2;13~", "ShiftEnter"},
      {"\x1b[27;2;27~", "ShiftEsc"},  {"\x1b[27;2;9~", "ShiftTab"}, {"\x1b[27;5;97~", "CtrlA"},
      {"\x1b[27;3;120~", "AltX"},     {"\x1b[27;5;106~", "CtrlEnter"},  // Ctrl+J alias
      {"\x1b[27;5;113~", "CtrlEsc"},  // Ctrl+Q alias
      {"\x1b[27;2;65~", "A"},
  };
  expect_keys(std::begin(cases), std::end(cases), "modifyOtherKeys");
}

TEST(KeyDecoder, KittyKeyboardProtocol) {
  // "97:65;2u" checks that sub-parameters are ignored, "57400u" checks a keypad digit, and "1;5P"
  // and "13~" check that legacy sequences still decode alongside kitty.
  const Case cases[] = {
      {"\x1b[27u", "Esc"},         {"\x1b[13;5u", "CtrlEnter"}, {"\x1b[27;5u", "CtrlEsc"},
      {"\x1b[13;2u", "ShiftEnter"}, {"\x1b[27;2u", "ShiftEsc"},  {"\x1b[9;2u", "ShiftTab"},
      {"\x1b[99;5u", "CtrlC"},     {"\x1b[120;3u", "AltX"},     {"\x1b[97:65;2u", "A"},
      {"\x1b[57411u", "KpStar"},   {"\x1b[57412u", "KpMinus"},  {"\x1b[57413u", "KpPlus"},
      {"\x1b[57414u", "Enter"},    {"\x1b[57400u", "1"},        {"\x1b[13;5:1u", "CtrlEnter"},
      {"\x1b[1;5P", "CtrlF1"},     {"\x1b[13~", "F3"},          {"\x1b[106;5u", "CtrlEnter"},
  };
  expect_keys(std::begin(cases), std::end(cases), "kitty");
}

// Ctrl+2 as each kind of terminal sends it, and its alias Alt+2 for those
// that send nothing (a NUL byte is Ctrl+2, as xterm and the console send it).
TEST(KeyDecoder, CtrlTwoAndItsAlias) {
  const Case cases[] = {
      {"\x1b[50;5u", "Ctrl2"}, {"\x1b[27;5;50~", "Ctrl2"}, {"\x1b" "2", "Ctrl2"},
  };
  expect_keys(std::begin(cases), std::end(cases), "Ctrl+2");
  // The explicit length is needed because a C string would end at the NUL.
  const Decoded nul = decode_key(std::string_view("\0", 1), false);
  EXPECT_EQ(nul.status, DecodeStatus::Key);
  EXPECT_EQ(nul.key, key::Ctrl2);
  EXPECT_EQ(nul.length, 1u);
}

TEST(KeyDecoder, KittyQueryAnswer) {
  // The answer ends at 'u', so a length of 5 leaves the following X unread.
  const Decoded d = decode_key("\x1b[?1uX", false);
  EXPECT_EQ(d.status, DecodeStatus::KittyReply);
  EXPECT_EQ(d.length, 5u);
}

TEST(KeyDecoder, IncompleteSequencesWaitForMore) {
  for (const char* part : {"\x1b", "\x1b[", "\x1b[1;5", "\x1b[27;5;1", "\x1bO", "\x1b[[", "\xe2\x96"})
    EXPECT_EQ(decode_key(part, false).status, DecodeStatus::NeedMore) << part + 1;
}

TEST(KeyDecoder, BareEscAfterTheDelay) {
  const Decoded d = decode_key("\x1b", true);
  EXPECT_EQ(d.status, DecodeStatus::Key);
  EXPECT_EQ(d.key, key::Esc);
  // With `final` set, an incomplete CSI is dropped, while ESC O becomes Alt+O.
  EXPECT_EQ(decode_key("\x1b[1;5", true).status, DecodeStatus::Skip);
  EXPECT_EQ(decode_key("\x1bO", true).key, key::Alt('O'));
}

TEST(KeyDecoder, EscThenAnotherKey) {
  // ESC followed by a carriage return is Esc alone, and the return is left for the next call.
  const Decoded d = decode_key("\x1b\r", false);
  EXPECT_EQ(d.key, key::Esc);
  EXPECT_EQ(d.length, 1u);
}

TEST(KeyDecoder, UnknownSequencesAreSkippedWhole) {
  // Private answers, and tilde or letter sequences that name no key, are each dropped by one Skip
  // that covers all of their bytes.
  for (const char* s : {"\x1b[?62;c", "\x1b[>1;2c", "\x1b[99~", "\x1b[200~", "\x1b[5n"}) {
    const Decoded d = decode_key(s, false);
    EXPECT_EQ(d.status, DecodeStatus::Skip) << s + 1;
    EXPECT_EQ(d.length, std::string_view(s).size()) << s + 1;
  }
}

TEST(KeyDecoder, SequencesInARow) {
  std::string_view b = "\x1b[A\x1b[27;5u\rx";
  std::vector<int> keys;
  // Each call removes exactly the length it reports, so the four keys come out in order with
  // nothing skipped.
  while (!b.empty()) {
    const Decoded d = decode_key(b, false);
    ASSERT_EQ(d.status, DecodeStatus::Key);
    keys.push_back(d.key);
    b.remove_prefix(d.length);
  }
  EXPECT_EQ(keys, (std::vector<int>{key::Up, key::CtrlEsc, key::Enter, 'x'}));
}

}  // namespace
}  // namespace brax

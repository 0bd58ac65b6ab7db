/*
 * Tests the code page 437 conversions, the attribute helpers and the renderer, which turns a Grid
 * and a Cursor into terminal escape sequences. Each renderer test draws one frame first, because
 * the first frame clears and redraws the whole screen; later frames send only the cells that
 * changed.
 */
#include "screen/cell.h"

#include <gtest/gtest.h>

#include "screen/renderer.h"

namespace brax {
namespace {

// Bytes 0 to 31 are left out because byte 0 comes back as a space.
TEST(Cp437, RoundTripsEveryCharacterAboveControls) {
  for (int b = 32; b < 256; ++b) {
    const std::string one(1, char(b));
    EXPECT_EQ(cp437_from_utf8(utf8_from_cp437(one)), one) << b;
  }
}

TEST(Cp437, BoxDrawingAndAccents) {
  EXPECT_EQ(cp437_from_utf8("╔═╗"), "\xC9\xCD\xBB");
  EXPECT_EQ(utf8_from_cp437("\xB3\xC4\xDA"), "│─┌");
  EXPECT_EQ(utf8_from_cp437("\x80\x82"), "Çé");
  EXPECT_EQ(cp437_from_utf8("€"), "?");
  // Byte 0 has no glyph of its own and is shown as a space.
  EXPECT_EQ(utf8_from_cp437(std::string(1, '\0')), " ");
}

TEST(Attr, ReverseClearsIntensity) {
  // Yellow (14) on Blue (1) becomes fg 1 and bg 14 & 7 = 6, which is Brown.
  EXPECT_EQ(reverse(attr(Yellow, Blue)), attr(Blue, Brown));
  EXPECT_EQ(reverse(attr(White, Black)), attr(Black, LightGray));
  EXPECT_EQ(fg_of(attr(LightCyan, Red, true)), LightCyan);
  EXPECT_EQ(bg_of(attr(LightCyan, Red, true)), Red);
  EXPECT_TRUE(blink_of(attr(LightCyan, Red, true)));
}

TEST(Renderer, FirstFrameDrawsAllThenOnlyChanges) {
  Renderer r;
  Grid g;
  std::string out;
  r.render(g, Cursor{}, out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  out.clear();
  r.render(g, Cursor{}, out);
  EXPECT_EQ(out, "");  // nothing changed
  g.put(3, 10, "AB", attr(Yellow, Blue));
  r.render(g, Cursor{}, out);
  // Yellow (14) is the bright colour 6, sent as 90 + 6 = 93; Blue (1) as background is 40 + 1 = 41
  // + 3 = 44.
  EXPECT_EQ(out, "\x1b[3;10H\x1b[93;44mAB");
  out.clear();
  g.put(3, 14, "C", attr(Yellow, Blue));  // two unchanged cells between: CHA is as short
  r.render(g, Cursor{}, out);
  EXPECT_EQ(out, "\x1b[14GC");
}

TEST(Renderer, RunsOfBlanksAreErased) {
  Renderer r;
  Grid g;
  std::string out;
  r.render(g, Cursor{}, out);
  out.clear();
  g.put(2, 1, "AB" + std::string(20, ' ') + "C", attr(White, Blue));
  r.render(g, Cursor{}, out);
  // After "AB" the twenty blanks are erased with one ECH, then CHA moves to column 23 for the "C".
  EXPECT_EQ(out, "\x1b[2H\x1b[97;44mAB\x1b[20X\x1b[23GC");
}

TEST(Renderer, CodePage437IsSentAsUtf8) {
  Renderer r;
  Grid g;
  std::string out;
  r.render(g, Cursor{}, out);
  out.clear();
  g.put(1, 1, "\xC9", -1);
  r.render(g, Cursor{}, out);
  // Row 1, column 1 is sent as a bare CUP, and attribute -1 keeps the default colour, so no SGR is
  // sent.
  EXPECT_EQ(out, "\x1b[H╔");
}

TEST(Renderer, BlinkOrBrightBackground) {
  Grid g;
  g.put(1, 1, "X", attr(White, Red, true));
  Renderer blink;
  std::string a;
  blink.render(g, Cursor{}, a);
  EXPECT_NE(a.find("\x1b[97;41;5mX"), std::string::npos);
  Renderer bright(RenderOptions{.blink = false});
  std::string b;
  bright.render(g, Cursor{}, b);
  // With blink turned off, the blink bit becomes a bright background: Red 41 turns into 101.
  EXPECT_NE(b.find("\x1b[97;101mX"), std::string::npos);
}

TEST(Renderer, CursorShownOnlyWhenAsked) {
  Renderer r;
  Grid g;
  std::string out;
  r.render(g, Cursor{.visible = true, .row = 5, .col = 7, .insert = true}, out);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);
  EXPECT_NE(out.find("\x1b[5;7H\x1b[?25h"), std::string::npos);
  out.clear();
  r.render(g, Cursor{}, out);
  // A hidden cursor sends only the hide sequence, with no move.
  EXPECT_EQ(out, "\x1b[?25l");
}

}  // namespace
}  // namespace brax

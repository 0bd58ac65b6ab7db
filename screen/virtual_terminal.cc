/*
 * Builds a test script as a queue of items and plays it back. keys(), key(), type(), check() and
 * later() append items in call order. read_key() pops items until it reaches a key, running checks
 * and dropping later markers on the way. key_pending() looks ahead without consuming anything.
 * present() keeps the last grid and cursor and, once measure_bytes() has set a Renderer, also
 * records how many bytes each present renders to.
 */
#include "screen/virtual_terminal.h"

#include <stdexcept>

#include "screen/keys.h"
#include "record/field.h"

namespace brax {

VirtualTerminal& VirtualTerminal::keys(std::string_view names) {
  size_t i = 0;
  while (i < names.size()) {
    while (i < names.size() && names[i] == ' ') ++i;
    // A name runs up to the next space or the end; runs of spaces are skipped, so "Down  Enter"
    // scripts two keys.
    size_t j = names.find(' ', i);
    if (j == std::string_view::npos) j = names.size();
    if (j > i) {
      const std::string_view name = names.substr(i, j - i);
      auto code = key_code(name);
      if (!code) throw std::invalid_argument("unknown key name: " + std::string(name));
      key(*code);
    }
    i = j;
  }
  return *this;
}

VirtualTerminal& VirtualTerminal::key(int code) {
  script_.push_back(Item{code, {}});
  return *this;
}

VirtualTerminal& VirtualTerminal::type(std::string_view text) {
  // Each byte of the code page 437 text becomes one key code from 0 to 255, so UTF-8 characters
  // outside that code page cannot be typed this way.
  for (char c : cp437_from_utf8(text)) key(uint8_t(c));
  return *this;
}

VirtualTerminal& VirtualTerminal::check(std::function<void()> fn) {
  script_.push_back(Item{0, std::move(fn)});
  return *this;
}

VirtualTerminal& VirtualTerminal::later() {
  script_.push_back(Item{0, {}, true});
  return *this;
}

void VirtualTerminal::present(const Grid& grid, const Cursor& cursor) {
  shown_ = grid;
  cursor_ = cursor;
  ++presents_;
  // The same Renderer serves every present and keeps its state between them; measure_bytes()
  // replaces it and clears the counts.
  if (renderer_) {
    std::string out;
    renderer_->render(grid, cursor, out);
    bytes_.push_back(out.size());
  }
}

int VirtualTerminal::read_key() {
  while (!script_.empty()) {
    Item it = std::move(script_.front());
    script_.pop_front();
    // A later marker only stops key_pending() from looking past it; here it is dropped, so the
    // keys after it arrive on this wait.
    if (it.later) continue;
    if (!it.fn) return it.key;
    it.fn();
  }
  throw ScriptExhausted("the key script is used up but the program waits for another key");
}

bool VirtualTerminal::key_pending() {
  for (const Item& it : script_) {
    // Only keys before the first later marker count as pending; checks are looked past, since they
    // are not keys.
    if (it.later) return false;
    if (!it.fn) return true;
  }
  return false;
}

void VirtualTerminal::measure_bytes(RenderOptions options) {
  renderer_.emplace(options);
  bytes_.clear();
}

std::string VirtualTerminal::row(int r) const { return grid_row(shown_, r); }

std::string VirtualTerminal::text(int r, int col, int width) const {
  return utf8_from_cp437(shown_.row_bytes(r).substr(size_t(col - 1), size_t(width)));
}

std::string VirtualTerminal::screen() const { return grid_text(shown_); }

std::string grid_row(const Grid& g, int r) { return utf8_from_cp437(g.row_bytes(r)); }

std::string grid_text(const Grid& g) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += utf8_from_cp437(rtrim(g.row_bytes(r)));
    out += '\n';
  }
  return out;
}

}  // namespace brax

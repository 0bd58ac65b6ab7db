// The browse table pattern: the records of one file as a scrolling list in
// the order of one key, one entry per row (of one or more screen lines)
// with a selection bar, paged and scrolled, positioned by typing the start
// of a key value (the locator), with adds, changes and deletes through the
// file's update form and, called with `RequestCode` 4, the choice of one
// record for the caller.
//
// Who calls it: the list procedures of the programs (SHOW_, SHO_, LIST_,
// VIEW_). A browse procedure declares its window (frame, titles, column
// heads, totals as display fields) and hands it to run_browse() with the
// list's parameters:
//
//   void PELVORANDESC(Pelvoran& p) {
//     const Screen screen{.rows = 22, .cols = 78, .help = "TABLE", .elements = {...}};
//     run_browse(p.ui, p.g, {
//         .file = p.PAY, .key = PAY::BY_DESCRIPT, .screen = screen,
//         .first_row = 5, .rows = 17, .bar_col = 5, .bar_width = 70,
//         .columns = {{.col = 6, .picture = "S9", .value = field_var(p.PAY.rec, PAY::CLAIM_NO)}, ...},
//         .locator = {.row = 4, .col = 25, .max = 25, .field = &PAY::DESCRIPTION, .picture = "S25"},
//         .form = [&] { LOOK_PAYMENT(p); }});
//   }
//
// The pattern adds the browse's fields to the screen: field 1 (invisible,
// Esc leaves), field 2 (invisible, the field before the table) and field
// 3, the selection bar with the rows' cells in a repeat group.
//
// The working table holds at most `rows` entries, whatever the size of the
// file: every page command reads only the records it shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "record/engine.h"
#include "screen/globals.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace brax {

class BrowseRun;

// One column of an entry: a value shown through a picture at a line of
// the entry (from 1) and a column of the window.
struct BrowseColumn {
  int line = 1;
  int col = 1;
  std::string picture;  // "S17" shows the first 17 characters
  Var value;            // usually field_var(file.rec, FIELD)
};

// Where typed characters go: shown at row, col (relative to the window),
// at most `max` of them, read through `picture` into the key field.
struct BrowseLocator {
  int row = 0;  // 0 = the browse has no locator: typed characters do nothing
  int col = 0;
  int max = 0;
  const FieldDef* field = nullptr;
  std::string picture;  // "S25", "D"...
  // The typed text as the key field stores it (claim numbers typed as
  // "10449" are stored "000010449"); none: the text as typed. The search
  // compares as the key does, so letter case never matters.
  std::function<std::string(std::string_view)> stored;
};

// A key with an action of its own (F4, F6, F10...).
struct BrowseKey {
  int key;
  std::function<void(BrowseRun&)> action;
};

struct BrowseTable {
  File& file;                   // the records listed
  const KeyDef& key;            // their order
  bool descending = false;      // the newest (highest) first
  const Screen& screen;         // the window without the browse's fields
  int first_row = 1;            // window row of the first entry
  int rows = 1;                 // entries on the screen
  int lines = 1;                // screen lines per entry
  int bar_col = 1;              // the selection bar: column and width,
  int bar_width = 1;            // covering every line of an entry
  std::vector<BrowseColumn> columns;
  BrowseLocator locator;
  // The update form for Ins, Enter and Del (it reads `RequestCode` and the
  // file's buffer); none: those keys do nothing (Enter still chooses in
  // selection mode).
  std::function<void()> form;
  // A browse over one key value: puts the value into the key fields of a
  // record (PAY:DEPOSITED = "N"). Every positioning sets it first, and a
  // record read with another value ends the list in that direction; values
  // are compared as the key compares them ("n" is within "N").
  std::function<void(Record&)> limit;
  // Records read but not listed: false skips the record in the buffer.
  std::function<bool()> filter;
  // When an entry is built, before its columns are taken: look-ups in
  // other files' buffers that columns show (the city of a zip code).
  std::function<void()> each_entry;
  // Initial values of a record to add, after the buffer was cleared.
  std::function<void(Record&)> new_record;
  std::vector<BrowseKey> keys;
  // On entry, before the list is read.
  std::function<void(BrowseRun&)> prepare;
  // At the top of every pass, before ACCEPT (running totals).
  std::function<void(BrowseRun&)> each_pass;
  // Around the calls of the form: the request (1, 2, 3), and whether it
  // was carried out. after_form runs after the list was refilled.
  std::function<void(BrowseRun&, int request)> before_form;
  std::function<void(BrowseRun&, int request, bool done)> after_form;
};

// Runs the browse until the user leaves it (or chooses a record in
// selection mode). In selection mode (`RequestCode` 4 on entry) Enter
// returns with the chosen record in the file's buffer and `RequestCode` 0;
// leaving otherwise keeps `RequestCode` 4 and clears the buffer.
void run_browse(Ui& ui, Globals& g, const BrowseTable& browse);

// The record is in the list the browse's limit selects: its key value,
// compared as the key compares (upper-cased text), is the limit's.
bool in_limit(const BrowseTable& b, const Record& r);

// NEXT (or PREVIOUS) in key order, passing over a record the store cannot
// read: its key entry still orders it, so a list goes on with the records
// beyond it. `damage` receives the first such failure (and f.damaged_pos()
// names the record); a damaged key file cannot be passed over and is
// returned like any other failure.
Status read_past_damage(File& f, bool next, Status& damage);

// What hooks and extra keys see of a running browse.
class BrowseRun {
 public:
  Window& window() { return *w_; }
  Globals& globals() { return g_; }
  Ui& ui() { return ui_; }
  File& file() { return b_.file; }
  // The request code the browse was called with.
  int request() const { return request_; }
  // Entries in the table, and the bar's row (from 1).
  int entries() const { return int(table_.size()); }
  int bar_row() const { return bar_; }
  // Reads the bar row's record into the buffer; false when the list is
  // empty or the record is gone (another station deleted it) or cannot be
  // read (damaged).
  bool read_row();
  // The list shows the record at `pointer`.
  bool shows(int32_t pointer) const;
  // The record the last form left in the buffer (what it wrote).
  const Record& written() const { return written_; }
  // Refills: at the record in the buffer (its row gets the bar), or in
  // place (from the first row's record, the bar on the same row).
  void refill_at_buffer();
  void refill_in_place();
  // After read_row() failed: the row's record is gone (another station
  // deleted it) or damaged; says which and shows the list as it now is.
  void row_gone();
  // Leaves the browse after this key's action.
  void leave() { leave_ = true; }

 private:
  friend void run_browse(Ui&, Globals&, const BrowseTable&);
  struct Entry {
    int32_t pointer = 0;
    Record rec;                      // its key fields position the file
    std::vector<std::string> cells;  // the columns as shown
  };
  BrowseRun(Ui& ui, Globals& g, const BrowseTable& b);

  // read_past_damage() keeping the damage for show() to name.
  Status read_on(bool next);
  bool forward_read(bool screen_forward);
  bool within() const;
  void apply_limit();
  void position_end(bool start_of_list);
  void position_at(const Record& r, int32_t pointer);
  Entry make_entry();
  void fill_forward(size_t upto);
  void fill_backward(size_t upto);
  void complete_page();
  void read_after(const Entry& e, bool screen_forward);
  void show(int32_t pointer_to_show);
  void first_page();
  void last_page();
  void next_page();
  void previous_page();
  void scroll_down();
  void scroll_up();
  void refill_at(int32_t pointer);
  void locate();

  Ui& ui_;
  Globals& g_;
  const BrowseTable& b_;
  Window* w_ = nullptr;
  std::vector<Entry> table_;   // at most b_.rows entries, in screen order
  std::string blank_;          // the cells of rows without an entry
  int bar_ = 1;                // the bar's row, the repeat group's index
  int request_ = 0;            // the request code the browse was called with
  std::string locator_;        // the typed locator text
  Record written_;             // see written()
  bool leave_ = false;
  Status read_error_;          // a read that failed short of the list's end
  bool damaged_note_ = false;  // read_error_ is a damaged record passed over
  Status row_status_;          // the last read_row()
  bool row_noticed_ = false;   // row_gone() named the failure already
};

}  // namespace brax

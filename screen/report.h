// The report engine: report layouts declared as data (page length, page
// header, page footer and detail sections of fixed text with fields), the
// operations OPEN, PRINT and CLOSE with their paging, and the destinations
// a report is written to.
//
// Who calls it: the report procedures of the programs, usually through the
// report run of screen/report_run.h. A Report uses the program-wide
// `ReportDevice`, `ReportLine` and `ReportPage` of its Globals.
//
// A section is its text exactly as printed — 8-bit code page 437 with its
// carriage returns, line feeds and form feeds — and fields that overwrite
// spans of it when it is printed. The text is written in UTF-8 in the
// source (box and rule characters become their code page 437 bytes); a
// field sits at a line (counted by line feeds, from 1) and a column (from
// 1) of the section, and a line too short for it is filled with blanks
// before its line end.
//
//   const Section detail{"\r\n", {
//       picture_field(1, 1, "D", field_var(PAY.rec, PAY::DATE)),
//       copy_field(1, 10, 6, field_var(PAY.rec, PAY::CHECK_NO)),
//       picture_field(1, 54, "####.##", field_var(PAY.rec, PAY::CHECK)),
//       slot_field(1, 70, "#,###.##", "TOTAL")}};
//   Report listing(g, {.page_length = 54, .header = header, .footer = footer});
//   listing.open();
//   listing.print(detail);
//   listing.close();
//
// Paging: a page is always its header, exactly `page_length` body lines
// and its footer. PRINT first ends the page (a carriage return, line feeds
// up to the page length, the footer) when the section would not fit, and
// starts the next one (header); CLOSE ends the last page the same way when
// the report has a footer.
//
// Destinations (`ReportDevice`, trailing blanks ignored; a leading "+"
// appends instead of starting the destination anew):
//   "LPT1".."LPT4"   the settings BRAXEN_LPT1..BRAXEN_LPT4 (default
//                    /dev/lp0../dev/lp3)
//   "PRN" or blank   the standard printer, the setting BRAXEN_PRN (default
//                    "|lp -o raw"); also every report declared without a
//                    device
//   any other name   a file of that name in the report directory ("TEXT",
//                    "EXIT")
// A setting is a device file, or "|command": the command (run by the
// shell) receives the bytes on its standard input. A print command stays
// open when its report is closed, so that the listing appended after a
// title report ("+") goes to the same print job; end_printing() ends the
// job (the report run does).
//
// Failures: a destination that cannot be opened or written sets the
// report's status; the report goes on counting lines and pages without
// output, so a run ends as usual. The first failure since the last
// end_printing() is kept in the Globals for the notice that follows.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/status.h"
#include "screen/globals.h"
#include "screen/picture.h"
#include "screen/screen.h"

namespace brax {

// A number template of the report layouts: '#' digit positions (leading
// zeros blank), ',' thousands separators, '.' the decimal point and a
// leading '-' sign position ("#,###.##", "-####.##", "###"). As a Picture
// of the same width. A number too large for its template is printed in
// full all the same, widening its field to the left over what stands
// before it on the line: a total is never printed as "#####".
std::optional<Picture> number_template(std::string_view tmpl);

struct ReportField {
  enum class Kind : uint8_t {
    Copy,     // a copy of a variable's text, `width` characters
    Picture,  // a variable formatted through a picture
    Slot,     // a value the procedure assigns to the report (Report::set)
  };
  Kind kind = Kind::Copy;
  int line = 1, col = 1;  // place in the section, from 1
  int width = 0;          // columns the field overwrites
  Picture picture;        // Picture fields and number slots
  Var var;                // Copy and Picture fields
  std::string slot;       // Slot: its name
  int held_places = -1;   // Picture of a number: the decimal places the
                          // variable holds; -1 = the picture's own
};

// A copy of `var`'s text, cut or padded to `width`.
ReportField copy_field(int line, int col, int width, Var var);
// `var` through a screen picture ("D", "N,9.2") or a number template
// ("#,###.##").
ReportField picture_field(int line, int col, std::string_view picture, Var var);
// A number held with `held_places` decimal places shown through a picture
// with other places: a total in cents through "#,###.#" is rounded half
// away from zero to tenths (123456 shows "1,234.6").
ReportField picture_field(int line, int col, std::string_view picture, Var var, int held_places);
// A text slot of `width` characters.
ReportField slot_field(int line, int col, int width, std::string name);
// A number slot shown through a picture or number template.
ReportField slot_field(int line, int col, std::string_view picture, std::string name);

// A line of report text with each piece starting at its column (from 1)
// and blanks between them, without a line end:
// columns({{18, "LISTING OF"}, {52, "TO"}}). Columns count characters, so
// pieces may hold box and rule characters (UTF-8). A piece that would
// start inside the one before it starts right after it.
std::string columns(std::initializer_list<std::pair<int, std::string_view>> pieces);

class Section {
 public:
  Section() = default;
  // `utf8_text` with its control characters (CR, LF, FF) as printed.
  Section(std::string_view utf8_text, std::vector<ReportField> fields = {});

  const std::string& text() const { return text_; }
  int line_feeds() const { return line_feeds_; }
  const std::vector<ReportField>& fields() const { return fields_; }
  // Where each field's span starts in text(), in field order.
  const std::vector<size_t>& offsets() const { return offsets_; }

 private:
  std::string text_;                // CP437, room made for every field
  int line_feeds_ = 0;              // the lines the section advances
  std::vector<ReportField> fields_;
  std::vector<size_t> offsets_;
};

struct ReportLayout {
  int page_length = 0;               // body lines per page; 0 = no paging
  std::optional<Section> header;     // printed at the top of every page
  std::optional<Section> footer;     // at the bottom of every page and on CLOSE
  bool standard_printer = false;     // declared without a device: always the
                                     // standard printer, whatever ReportDevice says
};

// Where a device name leads.
struct Target {
  enum class Kind : uint8_t { File, Device, Command };
  Kind kind = Kind::File;
  std::string name;     // the device name as chosen ("LPT1", "TEXT"), without "+"
  std::string where;    // the path, or the command line
  bool append = false;  // the name started with "+"
};
// Resolves a device name (see the header comment). The settings are read
// from the environment each time, so a changed setting takes effect at the
// next report.
Target resolve_device(std::string_view device, const std::string& dir, bool standard_printer = false);

// An open destination.
class Destination;

class Report {
 public:
  Report(Globals& g, ReportLayout layout);
  // Lets go of the device without printing anything more (a CLOSE that was
  // not given prints no footer).
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // OPEN: opens the destination, sets ReportLine to 1 and ReportPage to 0
  // and starts the first page (a page header prints at once).
  Status open();
  // PRINT: one section, opening the report when it is not open.
  Status print(const Section& s);
  // CLOSE: the page footer (when the report has one), then the device.
  Status close();
  bool is_open() const { return open_; }

  // Assigns a slot; slots keep their values between prints.
  void set(const std::string& slot, std::string_view text);
  void set(const std::string& slot, int64_t number);

  // Ends the page here without filling it: the page footer, then the page
  // header of the next page, with ReportLine counted from 0 (a report that
  // starts each group on a page of its own).
  void new_page();

  // After stop(), PRINT does nothing; CLOSE still prints the footer (the
  // report run's Ctrl+Esc).
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }
  // Runs after every PRINT (the report run's abort check).
  std::function<void()> after_print;

  // The first failure of the destination, kOk when none.
  Status status() const { return status_; }
  const std::string& failure() const { return failure_; }
  int body_lines() const { return body_; }

 private:
  void start_page();
  void end_page();
  void emit(const Section& s);
  void fail(Status s, const std::string& detail);
  std::string filled(const Section& s) const;
  // filled() into `out`; appended to what `out` holds.
  void fill(const Section& s, std::string& out) const;
  void append_filled(const Section& s, std::string& out) const;
  mutable std::string scratch_;  // a value that cannot be read in place

  Globals& g_;
  ReportLayout layout_;
  std::shared_ptr<Destination> dest_;   // null when closed or failed
  bool open_ = false;                   // between OPEN and CLOSE
  bool stopped_ = false;                // see stop()
  int body_ = 0;                        // body lines used on the page
  Status status_;                       // the first failure
  std::string failure_;                 // its description for the notice
  struct SlotValue {
    bool is_number = false;
    std::string text;
    int64_t number = 0;
  };
  std::map<std::string, SlotValue, std::less<>> slots_;
};

// Ends the print job a closed report left open (see the header comment)
// and returns the first failure since the last call: "" when everything
// was written, else the device and the error ("LPT1 (/dev/lp0): ACCESS
// DENIED - Permission denied").
std::string end_printing(Globals& g);

}  // namespace brax

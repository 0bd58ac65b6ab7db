#include "screen/form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "record/catalogue.h"
#include "record/field.h"
#include "record/test_util.h"
#include "screen/keys.h"
#include "screen/record_var.h"
#include "screen/virtual_terminal.h"

namespace brax {
namespace {

using testing::create_and_share;
using testing::TempDir;
using testing::test_store;

// Two stations on one data directory: A runs the form, B is another
// station working on the same file at the same time.
struct Stations {
  TempDir dir;
  Store sa = test_store(dir.path());
  Store sb = test_store(dir.path());
  File A;
  File B;
  VirtualTerminal vt;
  Ui ui{vt};
  Globals g;

  explicit Stations(const FileDef& def) : A(sa, def), B(sb, def) {
    create_and_share(A);
    EXPECT_EQ(B.share().code(), kOk);
  }
  // The form's message line (row 2, column 9 of a window at 5, 10).
  std::string message() const {
    std::string m(rtrim(vt.text(6, 18, 30)));
    return m.substr(std::min(m.find_first_not_of(' '), m.size()));
  }
  std::string shown(int row) const {
    const std::string t = vt.text(5 + row - 1, 10 + 18 - 1, 25);
    return std::string(rtrim(t));
  }
};

// A payment form: description (field 2) and cash (field 3).
struct PaymentForm : Stations {
  PaymentForm() : Stations(PAY::DEF) {}
  int32_t add(File& f, const char* description, int64_t cash) {
    f.rec.clear();
    f.rec.set_text(PAY::DESCRIPTION, description);
    EXPECT_TRUE(f.rec.set_number(PAY::CASH, cash));
    EXPECT_EQ(f.add().code(), kOk);
    return f.pointer();
  }
  std::string stored(int32_t pos) {
    if (!B.get(pos).ok()) return "(" + B.store().error() + ")";
    return B.rec.text(PAY::DESCRIPTION) + " " + std::to_string(B.rec.number(PAY::CASH));
  }
  void UPD_PAYMENT(std::function<void(FormRun&)> prepare = {}) {
    run_form(ui, g, {.file = A, .screen = screen(), .file_name = "PAYMENTS", .message_row = 2, .message_col = 9,
                     .prepare = std::move(prepare)});
  }
  // The same form with the parameters `with` adds (file and screen are
  // filled in).
  void UPD_PAYMENT_WITH(std::function<void(UpdateForm&)> with) {
    const Screen s = screen();
    UpdateForm form{.file = A, .screen = s, .file_name = "PAYMENTS", .message_row = 2, .message_col = 9};
    with(form);
    run_form(ui, g, form);
  }
  Screen screen() {
    return Screen{.rows = 8, .cols = 45, .row = 5, .col = 10, .colour = attr(White, Blue), .elements = {
        text(1, 16, "Payment Data"),
        entry(),                                                  // 1
        entry(4, 18, "S25", field_var(A.rec, PAY::DESCRIPTION)),  // 2
        entry(5, 18, "N7.2", field_var(A.rec, PAY::CASH)),        // 3
        entry(),                                                  // 4: the write
        pause(7, 26, ""),                                         // 5: the delete pause
    }};
  }
  // Station A's caller read the record at `pos` and asks for `request`.
  void call(int request, int32_t pos) {
    if (request == 1) {
      A.rec.clear();
    } else {
      ASSERT_EQ(A.get(pos).code(), kOk);
    }
    g.RequestCode = int16_t(request);
  }
};

TEST(UpdateForm, AddChangeAndDeleteWriteAndSetRequestCodeToZero) {
  struct Case {
    int request;
    const char* message;
    const char* keys;   // after typing `text`
    const char* text;
    int records;        // after the write
    const char* first;  // the first record as stored after
  };
  const Case cases[] = {
      {1, "Record will be Added", "Enter 5 Enter", "NEW", 2, "OLD 1000"},
      {2, "Record will be Changed", "KpPlus Enter KpStar Enter", "CHANGED", 1, "CHANGED 1000"},
      {3, "Press Enter to Delete", "X Enter", "", 0, "(RECORD NOT FOUND)"},  // X beeps
  };
  for (const Case& c : cases) {
    PaymentForm s;
    const int32_t pos = s.add(s.B, "OLD", 1000);
    s.call(c.request, pos);
    s.vt.check([&] { EXPECT_EQ(s.message(), c.message); }).type(c.text).keys(c.keys);
    s.UPD_PAYMENT();
    EXPECT_EQ(s.g.RequestCode, 0) << c.message;
    EXPECT_EQ(s.B.records(), uint32_t(c.records)) << c.message;
    EXPECT_EQ(s.stored(pos), c.first) << c.message;
    EXPECT_EQ(s.vt.pending(), 0u) << c.message;
    EXPECT_EQ(s.vt.beeps(), c.request == 3 ? 1 : 0) << c.message;
  }
}

TEST(UpdateForm, TheAddedRecordStaysInTheBufferWithItsPointer) {
  PaymentForm s;
  s.call(1, 0);
  s.vt.type("NEW").keys("Enter Enter");
  s.UPD_PAYMENT();
  EXPECT_EQ(s.A.rec.text(PAY::DESCRIPTION), "NEW");
  EXPECT_EQ(s.stored(s.A.pointer()), "NEW 0");
}

TEST(UpdateForm, LeavingWritesNothingAndKeepsRequestCode) {
  struct Case {
    int request;
    const char* keys;
  };
  const Case cases[] = {
      {1, "Esc"}, {2, "Esc"}, {2, "C H Esc"}, {2, "C Enter CtrlEsc"}, {3, "Esc"}, {3, "CtrlEsc"},
  };
  for (const Case& c : cases) {
    PaymentForm s;
    const int32_t pos = s.add(s.B, "OLD", 1000);
    s.call(c.request, pos);
    s.vt.keys(c.keys);
    s.UPD_PAYMENT();
    EXPECT_EQ(s.g.RequestCode, c.request) << c.keys;
    EXPECT_EQ(s.B.records(), 1u) << c.keys;
    EXPECT_EQ(s.stored(pos), "OLD 1000") << c.keys;
  }
}

// Field code that writes at once: the record is stored when the field is
// completed, even when the form is then left; the write at the end writes
// again without finding a change of another station.
TEST(UpdateFormWrites, WriteNowStoresAtOnceAndTheFormGoesOn) {
  struct Case {
    int request;
    const char* after;  // keys after the description was completed
    const char* stored;
  };
  const Case cases[] = {
      {2, "Esc Esc", "NOW 1000"},
      {2, "Enter", "NOW 1000"},
      {1, "Esc Esc", "NOW 0"},
      {1, "7 Enter", "NOW 700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + " " + c.after);
    PaymentForm s;
    const int32_t pos = s.add(s.B, "OLD", 1000);
    s.call(c.request, pos);
    bool wrote = false;
    s.vt.type("NOW").keys("Enter").check([&] { EXPECT_TRUE(wrote); }).keys(c.after);
    s.UPD_PAYMENT_WITH([&](UpdateForm& f) {
      f.field_code = [&](FormRun& run, int field) {
        if (field != 2) return;
        wrote = run.write_now();
        EXPECT_EQ(run.operation(), 2);
      };
    });
    EXPECT_EQ(s.g.RequestCode, 0);
    const int32_t written = c.request == 1 ? s.A.pointer() : pos;
    EXPECT_EQ(s.stored(written), c.stored);
    EXPECT_EQ(s.B.records(), uint32_t(c.request == 1 ? 2 : 1));
  }
}

// A form that owns some fields keeps what another station stored in the
// others, and refuses only when one of its own moved.
TEST(UpdateFormStations, OwnFieldsKeepTheRestAndRefuseOnlyTheirOwnMoving) {
  struct Case {
    const FieldDef* theirs;  // the field another station changes meanwhile
    const char* message;     // after the first completion
    const char* stored;      // at the end
  };
  const Case cases[] = {
      {&PAY::CASH, "", "MINE 2500"},
      {&PAY::DESCRIPTION, "CHANGED BY ANOTHER STATION", "AGAIN 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theirs->name);
    PaymentForm s;
    const int32_t pos = s.add(s.B, "OLD", 1000);
    s.call(2, pos);
    s.vt.type("MINE").keys("Enter")
        .check([&] {
          ASSERT_EQ(s.B.get(pos).code(), kOk);
          if (c.theirs == &PAY::CASH) {
            EXPECT_TRUE(s.B.rec.set_number(PAY::CASH, 2500));
          } else {
            s.B.rec.set_text(PAY::DESCRIPTION, "THEIRS");
          }
          ASSERT_EQ(s.B.put().code(), kOk);
        })
        .type("9").keys("Enter");  // the cash typed is not the form's to write
    if (*c.message)
      s.vt.check([&] {
        EXPECT_EQ(s.message(), c.message);
        EXPECT_EQ(s.shown(4), "THEIRS");
      }).type("AGAIN").keys("Enter Enter");
    s.UPD_PAYMENT_WITH([&](UpdateForm& f) { f.own_fields = {&PAY::DESCRIPTION}; });
    EXPECT_EQ(s.g.RequestCode, 0);
    EXPECT_EQ(s.stored(pos), c.stored);
  }
}

// A chain of pages: the next page runs after the write; when it is left
// the page stays open with the record as stored, and completing it again
// runs the next page again.
TEST(UpdateFormWrites, NextPageEndsTheChainOrLeavesThePageOpen) {
  PaymentForm s;
  const int32_t pos = s.add(s.B, "OLD", 1000);
  s.call(2, pos);
  std::vector<int16_t> codes;
  s.vt.type("ONE").keys("Enter Enter")  // page 2 is left
      .check([&] {
        EXPECT_EQ(s.stored(pos), "ONE 1000");
        EXPECT_EQ(s.shown(4), "ONE");
        EXPECT_EQ(s.vt.cursor().row, 5 + 5 - 1);  // the field before the write
      })
      .keys("Enter");  // page 2 is completed
  s.UPD_PAYMENT_WITH([&](UpdateForm& f) {
    f.next_page = [&](FormRun&) {
      codes.push_back(s.g.RequestCode);
      return codes.size() == 2;
    };
  });
  EXPECT_EQ(codes, (std::vector<int16_t>{2, 2}));
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.stored(pos), "ONE 1000");
}

// ---- Another station between opening and writing ------------------------------

TEST(UpdateFormStations, ChangedMeanwhileWritesNothingShowsTheirsAndTheNextCompletionWrites) {
  PaymentForm s;
  const int32_t pos = s.add(s.B, "OLD", 1000);
  s.call(2, pos);
  s.vt.type("MINE").keys("Enter")
      .check([&] {
        ASSERT_EQ(s.B.get(pos).code(), kOk);
        s.B.rec.set_text(PAY::DESCRIPTION, "THEIRS");
        ASSERT_EQ(s.B.put().code(), kOk);
      })
      .keys("Enter")  // cash completed: the write finds THEIRS
      .check([&] {
        EXPECT_EQ(s.message(), "CHANGED BY ANOTHER STATION");
        EXPECT_EQ(s.shown(4), "THEIRS");
        EXPECT_EQ(s.stored(pos), "THEIRS 1000");
        EXPECT_EQ(s.vt.beeps(), 1);
        EXPECT_EQ(s.vt.cursor().row, 5 + 4 - 1);  // back on the first entry field
      })
      .type("MINE AGAIN").keys("Enter")
      .check([&] { EXPECT_EQ(s.message(), "Record will be Changed"); })
      .keys("Enter");
  s.UPD_PAYMENT();
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.stored(pos), "MINE AGAIN 1000");
}

TEST(UpdateFormStations, ChangingARecordDeletedMeanwhileAddsItAgain) {
  PaymentForm s;
  const int32_t pos = s.add(s.B, "OLD", 1000);
  s.add(s.B, "OTHER", 1);
  s.call(2, pos);
  s.vt.type("MINE").keys("Enter")
      .check([&] {
        ASSERT_EQ(s.B.get(pos).code(), kOk);
        ASSERT_EQ(s.B.remove().code(), kOk);
      })
      .keys("Enter");
  s.UPD_PAYMENT();
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.B.records(), 2u);
  EXPECT_EQ(s.stored(s.A.pointer()), "MINE 1000");
}

TEST(UpdateFormStations, DeletingARecordDeletedMeanwhileIsDone) {
  PaymentForm s;
  const int32_t pos = s.add(s.B, "OLD", 1000);
  s.call(3, pos);
  s.vt.check([&] {
        ASSERT_EQ(s.B.get(pos).code(), kOk);
        ASSERT_EQ(s.B.remove().code(), kOk);
      })
      .keys("Enter");
  s.UPD_PAYMENT();
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.B.records(), 0u);
  EXPECT_EQ(s.vt.pending(), 0u);
}

// The other station holds the record while the form writes: the write
// waits for the hold and goes on when it is released.
TEST(UpdateFormStations, AWriteWaitsForAnotherStationsHold) {
  PaymentForm s;
  const int32_t pos = s.add(s.B, "OLD", 1000);
  s.call(2, pos);
  s.B.hold();
  ASSERT_EQ(s.B.get(pos).code(), kOk);
  std::thread other;
  std::chrono::steady_clock::time_point start;
  s.vt.type("MINE").keys("Enter").check([&] {
    start = std::chrono::steady_clock::now();
    other = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      s.B.release();
    });
  }).keys("Enter");
  s.UPD_PAYMENT();
  other.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.stored(pos), "MINE 1000");
}

// A write error other than a duplicate key: the stop message with the
// operation; Enter goes on with the form open, Esc ends the program.
TEST(UpdateFormStations, FatalWriteErrorShowsTheStopMessage) {
  struct Case {
    int request;
    const char* keys;  // up to the write
    const char* text;
  };
  const Case cases[] = {
      {1, "Enter Enter", "Error: FILE NOT OPEN Adding to PAYMENTS"},
      {2, "Enter Enter", "Error: FILE NOT OPEN Changing PAYMENTS"},
      {3, "Enter", "Error: FILE NOT OPEN Deleting from PAYMENTS"},
  };
  for (const Case& c : cases) {
    PaymentForm s;
    const int32_t pos = s.add(s.B, "OLD", 1000);
    s.call(c.request, pos);
    auto lose_the_file = [&](FormRun& run) { run.file().close(); };
    s.vt.keys(c.keys)
        .check([&] { EXPECT_NE(s.vt.screen().find(c.text), std::string::npos) << s.vt.screen(); })
        .keys("Enter")  // go on
        .check([&] { EXPECT_EQ(s.message(), "FILE NOT OPEN"); })
        .keys("CtrlEsc");
    s.UPD_PAYMENT(lose_the_file);
    EXPECT_EQ(s.g.RequestCode, c.request) << c.text;

    PaymentForm q;
    q.add(q.B, "OLD", 1000);
    q.call(c.request, pos);
    q.vt.keys(c.keys).keys("Esc");  // quit
    try {
      q.UPD_PAYMENT(lose_the_file);
      ADD_FAILURE() << "no program stop: " << c.text;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(std::string(stop.what()), c.text);
    }
  }
}

// ---- Duplicate keys -----------------------------------------------------------

struct CustomerForm : Stations {
  CustomerForm() : Stations(CUS::DEF) {}
  int32_t add(const char* name) {
    B.rec.clear();
    B.rec.set_text(CUS::CUSTOMER, name);
    EXPECT_EQ(B.add().code(), kOk);
    return B.pointer();
  }
  void UPD_CUSTOMER(bool check_entry) {
    const Screen screen{.rows = 8, .cols = 45, .row = 5, .col = 10, .elements = {
        entry(),                                                // 1
        entry(4, 18, "S25", field_var(A.rec, CUS::CUSTOMER)),   // 2
        entry(5, 18, "S20", field_var(A.rec, CUS::CITY)),       // 3
        entry(),                                                // 4
        pause(7, 26, ""),                                       // 5
    }};
    UpdateForm form{.file = A, .screen = screen, .file_name = "CUSTOMER", .message_row = 2, .message_col = 9};
    if (check_entry) {
      form.duplicate_field = 2;
      form.duplicate_key = &CUS::BY_CUSTOMER;
    }
    run_form(ui, g, form);
  }
};

TEST(UpdateFormDuplicates, AChangeToAnExistingKeyStaysOpenWithTheEditedValues) {
  CustomerForm s;
  s.add("SMITH");
  const int32_t pos = s.add("JONES");
  ASSERT_EQ(s.A.get(pos).code(), kOk);
  s.g.RequestCode = 2;
  s.vt.type("Smith").keys("Enter").type("ROME").keys("Enter")
      .check([&] {
        EXPECT_EQ(s.message(), "CREATES DUPLICATE KEY");
        EXPECT_EQ(s.shown(4), "Smith");
        EXPECT_EQ(s.vt.text(9, 27, 4), "ROME");
      })
      .type("JONES JR").keys("Enter Enter");
  s.UPD_CUSTOMER(false);
  EXPECT_EQ(s.g.RequestCode, 0);
  ASSERT_EQ(s.B.get(pos).code(), kOk);
  EXPECT_EQ(s.B.rec.text(CUS::CUSTOMER), "JONES JR");
  EXPECT_EQ(s.B.rec.text(CUS::CITY), "ROME");
}

// The key field is checked as soon as it is completed, in upper case, in
// adds and changes; a change that keeps its own value is no duplicate.
TEST(UpdateFormDuplicates, TheKeyFieldIsCheckedWhenCompleted) {
  struct Case {
    int request;
    const char* name;
    bool duplicate;
  };
  const Case cases[] = {{1, "smith", true}, {1, "BROWN", false}, {2, "SMITH", true}, {2, "JONES", false}};
  for (const Case& c : cases) {
    CustomerForm s;
    s.add("SMITH");
    const int32_t pos = s.add("JONES");
    if (c.request == 2) {
      ASSERT_EQ(s.A.get(pos).code(), kOk);
    } else {
      s.A.rec.clear();
    }
    s.g.RequestCode = int16_t(c.request);
    s.vt.type(c.name).keys("Enter").check([&] {
      EXPECT_EQ(s.message() == "CREATES DUPLICATE ENTRY", c.duplicate) << c.name << ": " << s.message();
      EXPECT_EQ(s.vt.cursor().row, c.duplicate ? 8 : 9) << c.name;
    }).keys("CtrlEsc");
    s.UPD_CUSTOMER(true);
    EXPECT_EQ(s.vt.beeps(), c.duplicate ? 1 : 0) << c.name;
  }
}

// ---- The form's own parameters ---------------------------------------------

// A customer form with a name (2) and a city (3): the patterns' hooks are
// wired by each test.
struct HookForm : Stations {
  HookForm() : Stations(CUS::DEF) { A.rec.clear(); }
  void run(UpdateForm form) {
    run_form(ui, g, form);
  }
  Screen screen() {
    return Screen{.rows = 8, .cols = 45, .row = 5, .col = 10, .elements = {
        entry(),                                                // 1
        entry(4, 18, "S25", field_var(A.rec, CUS::CUSTOMER)),   // 2
        entry(5, 18, "S20", field_var(A.rec, CUS::CITY)),       // 3
        entry(),                                                // 4
        pause(7, 26, ""),                                       // 5
    }};
  }
  std::string stored_name() {
    if (!B.get(1).ok()) return "(none)";
    return B.rec.text(CUS::CUSTOMER) + "/" + B.rec.text(CUS::CITY);
  }
};

// The code at the top of every pass sees the screen as typed (it may take
// it with UPDATE) and does not run while complete mode runs through the
// fields.
TEST(UpdateFormHooks, EachPassRunsAtTheTopOfEveryPassButNotInCompleteMode) {
  HookForm s;
  const Screen screen = s.screen();
  int passes = 0;
  int passes_seen = 0;
  std::vector<std::string> names;
  s.g.RequestCode = 1;
  s.vt.type("SMITH").keys("Enter").check([&] { passes_seen = passes; }).type("ROME").keys("CtrlEnter");
  s.run({.file = s.A, .screen = screen, .file_name = "CUSTOMER", .each_pass = [&](FormRun& run) {
           ++passes;
           run.window().update();
           names.push_back(s.A.rec.text(CUS::CUSTOMER));
         }});
  EXPECT_EQ(s.stored_name(), "SMITH/ROME");
  EXPECT_GE(passes_seen, 2);
  EXPECT_EQ(passes, passes_seen);  // Ctrl+Enter: no pass ran any more
  EXPECT_EQ(names.back(), "SMITH");
}

// An extra key takes the field as typed so far, runs its action and comes
// back to the same field; the form goes on as before.
TEST(UpdateFormHooks, AnExtraKeyTakesTheFieldRunsItsActionAndSelectsTheFieldAgain) {
  HookForm s;
  const Screen screen = s.screen();
  std::string seen;
  s.g.RequestCode = 1;
  s.vt.type("SMITH").keys("Enter").type("RO").keys("F2")
      .check([&] { EXPECT_EQ(s.vt.cursor().row, 9); })  // the city field again
      .type("ROME").keys("Enter");
  s.run({.file = s.A, .screen = screen, .file_name = "CUSTOMER",
         .keys = {{key::F(2), [&](FormRun& run) {
           seen = s.A.rec.text(CUS::CITY) + " " + std::to_string(run.operation());
         }}}});
  EXPECT_EQ(seen, "RO 1");
  EXPECT_EQ(s.stored_name(), "SMITH/ROME");
  EXPECT_EQ(s.vt.pending(), 0u);
}

// A field looked up in a list: a known value goes on; an unknown one opens
// the list in selection mode, takes the chosen value back or, when nothing
// was chosen, stays on the field with the typed value. RequestCode is the
// form's own again afterwards.
TEST(UpdateFormHooks, AnUnknownValueOpensTheListAndTakesTheChosenValueBack) {
  struct Case {
    const char* typed;
    bool choose;        // the list chooses "PARIS"
    const char* after;  // keys after the list returned
    const char* stored;
    int lists;
  };
  const Case cases[] = {
      {"ROME", false, "Enter", "SMITH/ROME", 0},     // known
      {"ROMA", true, "Enter", "SMITH/PARIS", 1},     // chosen in the list
      {"ROMA", false, "CtrlEsc", "(none)", 1},       // nothing chosen: the field again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HookForm s;
    const Screen screen = s.screen();
    int lists = 0;
    int16_t code_in_list = 0;
    s.g.RequestCode = 1;
    s.vt.type("SMITH").keys("Enter").type(c.typed).keys("Enter").check([&] {
      EXPECT_EQ(s.vt.cursor().row, c.choose || lists == 0 ? 10 : 9);  // the write, or the city again
      EXPECT_EQ(rtrim(s.vt.text(9, 27, 20)), c.choose ? "PARIS" : c.typed);
    }).keys(c.after);
    s.run({.file = s.A, .screen = screen, .file_name = "CUSTOMER",
           .lookups = {{.field = 3,
                        .known = [&] { return s.A.rec.text(CUS::CITY) == "ROME"; },
                        .list = [&] {
                          ++lists;
                          code_in_list = s.g.RequestCode;
                          if (c.choose) s.g.RequestCode = 0;
                        },
                        .take = [&] { s.A.rec.set_text(CUS::CITY, "PARIS"); }}}});
    EXPECT_EQ(lists, c.lists);
    if (lists) {
      EXPECT_EQ(code_in_list, 4);
    }
    EXPECT_EQ(s.g.RequestCode, c.choose || lists == 0 ? 0 : 1);
    EXPECT_EQ(s.stored_name(), c.stored);
  }
}

// A write refused before it is made keeps the form open on the field the
// hook names, with its message; deletes are not asked.
TEST(UpdateFormHooks, ARefusedWriteKeepsTheFormOpen) {
  HookForm s;
  const Screen screen = s.screen();
  s.g.RequestCode = 1;
  s.vt.type("SMITH").keys("Enter Enter").check([&] {
    EXPECT_EQ(s.message(), "A CITY IS REQUIRED");
    EXPECT_EQ(s.vt.cursor().row, 9);
  }).type("ROME").keys("Enter");
  s.run({.file = s.A, .screen = screen, .file_name = "CUSTOMER", .message_row = 2, .message_col = 9,
         .before_write = [&](FormRun& run) {
           if (!s.A.rec.text(CUS::CITY).empty()) return true;
           run.warn("A CITY IS REQUIRED", 3);
           return false;
         }});
  EXPECT_EQ(s.g.RequestCode, 0);
  EXPECT_EQ(s.stored_name(), "SMITH/ROME");
  EXPECT_EQ(s.vt.beeps(), 1);
}

}  // namespace
}  // namespace brax

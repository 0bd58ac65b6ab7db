// CSV parsing and field values: a CSV as bytes, read row by row into the
// payments layout, quoted back in messages, and imported whole.
#include "fuzz/fuzz.h"
#include "record/catalogue.h"
#include "tools/csv.h"
#include "tools/dataops.h"
#include "tools/fieldtext.h"

using namespace brax;

std::vector<std::string> brax_fuzz_seeds() {
  return {
      "CUSTOMER,DATE,CASH,DEPOSITED\nSMITH,2026-01-15,12.50,Y\n\"JONES, A\",,-3,N\n",
      "CASH,NUMBER,CHECK,CHECK_NO,CLAIM_NO,CREDIT,CUSTOMER,DATE,DATEDEP,DESCRIPTION,DEPOSITED\r\n"
      "1.00,12,2.50,1001,000012345,0,\"Say \"\"hi\"\"\",2025-12-31,2026-01-02,\"two\nlines\",Y\r\n",
      "CUSTOMER,DATE\nA,20250115\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  csv::Reader reader(text);
  std::vector<std::string> row;
  std::string err;
  Record r(PAY::DEF);
  std::vector<const FieldDef*> fields;
  for (const FieldDef* f : PAY::DEF.fields)
    if (f->type != FieldType::Group) fields.push_back(f);
  for (int n = 0; n < 10000 && (reader.next(row, err) || !err.empty()); ++n) {
    if (!err.empty()) break;
    for (size_t i = 0; i < row.size(); ++i) {
      (void)set_field_text(*fields[i % fields.size()], row[i], r);
      (void)csv::visible(row[i]);
    }
  }
  fuzz::clear_scratch();
  Store store(fuzz::scratch_dir());
  store.lockwait(0);
  std::string msg;
  (void)import_csv(store, PAY::DEF, text, false, msg);
  for (unsigned char c : msg)
    if (c == 0x1B || c == 0x07 || c == 0x9B) std::abort();  // a control character sent to the terminal
  return 0;
}

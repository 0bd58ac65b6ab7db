// Binding a screen field or a report field to a field of a record buffer:
// field_var(p.PAY.rec, PAY::CASH). Text fields (STRING, picture strings,
// GROUP) bind as text, numbers (DECIMAL, LONG dates, SHORT, BYTE) as
// numbers in their stored scale.
//
// Who calls it: the patterns of screen/ and the program procedures. The
// record must outlive every Var made from it (record buffers live as long
// as their File).
#pragma once

#include "record/layout.h"
#include "screen/screen.h"

namespace brax {

inline Var field_var(Record& r, const FieldDef& f) {
  Record* rp = &r;
  const FieldDef* fp = &f;
  switch (f.type) {
    case FieldType::String:
    case FieldType::Picture:
    case FieldType::Group:
      return Var::text_fn([rp, fp] { return rp->text(*fp); },
                          [rp, fp](std::string_view s) { rp->set_text(*fp, s); });
    default:
      return Var::number_fn([rp, fp] { return rp->number(*fp); },
                            [rp, fp](int64_t v) { (void)rp->set_number(*fp, v); });
  }
}

}  // namespace brax

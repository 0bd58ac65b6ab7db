// Binding a screen field or a report field to a field of a record buffer:
// field_var(p.PAY.rec, PAY::CASH). Text fields (STRING, picture strings,
// GROUP) bind as text, numbers (DECIMAL, LONG dates, SHORT, BYTE) as
// numbers in their stored scale.
//
// Who calls it: the patterns of screen/ and the program procedures. The
// record must outlive every Var made from it (record buffers live as long
// as their File).
#pragma once

#include <string>
#include <string_view>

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
      return Var::text_view_fn([rp, fp] { return rtrim(rp->raw(*fp)); },
                               [rp, fp](std::string_view s) { rp->set_text(*fp, s); });
    default:
      return Var::number_fn([rp, fp] { return rp->number(*fp); },
                            [rp, fp](int64_t v) { (void)rp->set_number(*fp, v); });
  }
}

// The first `width` characters of a text field, for an entry field
// narrower than the field: completing the entry without changing what it
// shows keeps the stored tail; typing another value replaces all of it.
inline Var field_head_var(Record& r, const FieldDef& f, size_t width) {
  Record* rp = &r;
  const FieldDef* fp = &f;
  auto head = [rp, fp, width] {
    std::string h = rp->text(*fp).substr(0, width);
    while (!h.empty() && h.back() == ' ') h.pop_back();
    return h;
  };
  return Var::text_fn(head, [rp, fp, head](std::string_view s) {
    if (std::string_view(head()) != s) rp->set_text(*fp, s);
  });
}

}  // namespace brax

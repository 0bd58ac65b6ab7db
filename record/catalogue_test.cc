/*
 * Checks the record catalogue against fixed expectations: each file's record length, a gap-free
 * field layout that exactly fills the record, sample field offsets and counts, key flags and
 * lookup, and that clearing a record matches blanking it field by field. Every test reads the
 * catalogue through all_files(), find_file() and the per-file namespaces' DEF, field and key
 * objects.
 */
#include "record/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace brax {
namespace {

TEST(Catalogue, RecordLengths) {
  // The table has sixteen rows and must match all_files() in size, so a file added to the
  // catalogue also needs a row here.
  const std::pair<const char*, uint32_t> lengths[] = {
      {"PAYMENTS.DAT", 103}, {"SETUP.DAT", 1317}, {"CUSTOMER.DAT", 142}, {"DEALER.DAT", 40},
      {"MODELS.DAT", 103},   {"BRANDS.DAT", 1471}, {"CLAIM.DAT", 1318},   {"INVOICE.DAT", 13},
      {"ORDERS.DAT", 171},   {"WARDATA.DAT", 420}, {"CITIES.DAT", 27},    {"REPCODE.DAT", 138},
      {"TAX.DAT", 7},        {"TYPE.DAT", 25},     {"VENDORS.DAT", 232},  {"PARTS.DAT", 45}};
  EXPECT_EQ(all_files().size(), std::size(lengths));
  for (auto [name, len] : lengths) {
    const FileDef* f = find_file(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->record_length, len) << name;
  }
}

// Fields lie one after another without gaps (groups span the fields after
// them), every key component belongs to its file, and names are unique.
TEST(Catalogue, LayoutsAreContiguousAndKeysConsistent) {
  for (const FileDef* f : all_files()) {
    // pos is the end of the last non-group field. A group must start there but does not advance
    // it, because it spans the fields that follow.
    uint32_t pos = 0;
    std::set<std::string> names;
    for (const FieldDef* fd : f->fields) {
      EXPECT_TRUE(names.insert(fd->name).second) << f->prefix << ":" << fd->name;
      if (fd->type == FieldType::Group) {
        EXPECT_EQ(fd->offset, pos);
        continue;
      }
      EXPECT_EQ(fd->offset, pos) << f->prefix << ":" << fd->name;
      if (fd->type == FieldType::Decimal) {
        // A packed Decimal's byte width must be packed_width() of its digit count.
        EXPECT_EQ(fd->width, packed_width(fd->digits));
      }
      if (fd->type == FieldType::Picture) {
        auto pic = parse_numeric_picture(fd->picture);
        // A picture that parses as numeric takes its width from the parse. Any other picture is as
        // wide as its string has characters.
        const size_t width = pic ? size_t(pic->width) : std::string(fd->picture).size();
        EXPECT_EQ(width, fd->width) << fd->name;
      }
      pos = fd->offset + fd->width;
    }
    // After the last field, pos must equal the record length, so no bytes are left over at the
    // end.
    EXPECT_EQ(pos, f->record_length) << f->file_name;
    // Each key part must be the very FieldDef that find_field() returns for its name, not just one
    // with an equal name.
    for (const KeyDef* k : f->keys)
      for (const FieldDef* p : k->parts) EXPECT_EQ(f->find_field(p->name), p) << k->name;
  }
}

TEST(Catalogue, SampleOffsets) {
  // These are spot checks deep into the largest records, where a wrong width earlier in the layout
  // would shift every later offset.
  EXPECT_EQ(BRA::NNMAJOR.offset, 1465u);
  EXPECT_EQ(BRA::AA.offset, 1009u);
  EXPECT_EQ(BRA::AMINOR.offset, 166u);
  EXPECT_EQ(BRA::B.offset, 184u);
  EXPECT_EQ(NAR::ZIP.offset, 1313u);
  EXPECT_EQ(NAR::SERVICE_CALL.offset, 963u);
  EXPECT_EQ(NAR::EXT9TAX.offset, 516u);
  EXPECT_EQ(NAR::TAX_9.offset, 1166u);
  EXPECT_EQ(SET::INVLINE7.offset, 579u);
  EXPECT_EQ(SET::PCARD5.offset, 890u);
  EXPECT_EQ(SET::TECH.offset, 1302u);
  EXPECT_EQ(WRD::FIELD16.offset, 218u);
  EXPECT_EQ(PAY::DEPOSITED.offset, 102u);
  EXPECT_EQ(VEN::DESCRIPTION.offset, 212u);
  EXPECT_EQ(BRA::DEF.fields.size(), 166u);
  EXPECT_EQ(NAR::DEF.fields.size(), 143u);
  EXPECT_EQ(SET::DEF.fields.size(), 49u);
  EXPECT_EQ(SET::DEF.memo_size, 1560u);
}

TEST(Catalogue, Keys) {
  EXPECT_EQ(PAY::DEF.keys.size(), 9u);
  EXPECT_EQ(NAR::DEF.keys.size(), 22u);
  EXPECT_TRUE(NAR::BY_CLAIM_NO.unique);
  EXPECT_FALSE(NAR::BY_NAME.unique);
  EXPECT_TRUE(CUS::BY_CUSTOMER.unique);
  EXPECT_FALSE(MOD::BY_CUSTOMER.unique);
  EXPECT_EQ(MOD::BY_CUSTOMER.parts.size(), 4u);
  EXPECT_TRUE(VEN::BY_VENDOR.unique);
  EXPECT_FALSE(VEN::BY_NAME.unique);
  EXPECT_TRUE(ORD::BY_PO_NO.unique);
  EXPECT_TRUE(REP::BY_TECH.unique && REP::BY_TECH.skip_blank);
  EXPECT_FALSE(REP::BY_DESCRIPT.unique);
  EXPECT_FALSE(CUS::BY_CUSTOMER.skip_blank);
  // find_key() must resolve the prefixed name "pay:by_deposited" to the same index key_index()
  // gives for BY_DEPOSITED.
  EXPECT_EQ(PAY::DEF.find_key("pay:by_deposited"), PAY::DEF.key_index(PAY::BY_DEPOSITED));
  EXPECT_EQ(PAY::DEF.find_key("BY_DATE"), 0);
}

// Clearing a record of any file blanks every field as filling each field
// does, whatever the buffer held, and again after another file's record
// was cleared.
TEST(Catalogue, ClearingBlanksEveryField) {
  for (int round = 0; round < 2; ++round) {
    for (const FileDef* def : all_files()) {
      SCOPED_TRACE(def->file_name);
      Record r(*def);
      // want starts from the same 0xA5 buffer and is then blanked with fill_field(). clear() must
      // therefore reproduce it byte for byte and also empty the memo.
      std::fill(r.bytes().begin(), r.bytes().end(), uint8_t(0xA5));
      r.memo() = "note";
      std::vector<uint8_t> want(r.bytes().begin(), r.bytes().end());
      for (const FieldDef* f : def->fields)
        if (f->type != FieldType::Group) fill_field(*f, want, Fill::Blank);
      r.clear();
      EXPECT_EQ(std::vector<uint8_t>(r.bytes().begin(), r.bytes().end()), want);
      EXPECT_EQ(r.memo(), "");
    }
  }
}

}  // namespace
}  // namespace brax

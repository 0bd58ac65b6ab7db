// The file catalogue: every data file of the suite defined once, as a
// namespace named by the file's prefix holding one constant per field and
// key (PAY::CASH, PAY::BY_DATE) and the file's definition (PAY::DEF).
//
// Offsets and widths are the stored layout shared with the suite's other
// programs; fields these programs don't use are listed all the same so
// that every byte of a record is carried as stored.
#pragma once

#include <span>

#include "record/layout.h"

namespace brax {

// "PAYMENTS.DAT", 103-byte records.
namespace PAY {
// Fields are given as name, type, byte offset from the start of the record, byte width, and for
// Decimal and Picture two more values. In each namespace the fields follow one another with no gap
// or overlap. CASH covers 0 to 4, NUMBER 4 to 12 and CHECK 12 to 16, and DEPOSITED ends at 102 + 1
// = 103, the record size. Inserting or widening a field therefore shifts the offset of every field
// after it.
inline constexpr FieldDef CASH{"CASH", FieldType::Decimal, 0, 4, 7, 2};
// In each Decimal entry of the catalogue, the width is the fifth value plus one, halved. Here (15
// + 1) / 2 = 8. CASH and CHECK give (7 + 1) / 2 = 4. A new Decimal entry that breaks this pairing
// would not match any shape used here.
inline constexpr FieldDef NUMBER{"NUMBER", FieldType::Decimal, 4, 8, 15, 0};
inline constexpr FieldDef CHECK{"CHECK", FieldType::Decimal, 12, 4, 7, 2};
// String entries pass only name, type, offset and width. CHECK_NO takes 15 bytes, 16 to 31.
inline constexpr FieldDef CHECK_NO{"CHECK_NO", FieldType::String, 16, 15};
// This 9-byte width is the same as the CLAIM_NO of NAR at offset 43.
inline constexpr FieldDef CLAIM_NO{"CLAIM_NO", FieldType::String, 31, 9};
inline constexpr FieldDef CREDIT{"CREDIT", FieldType::Decimal, 40, 4, 7, 2};
// This is 25 bytes, the same width as the CUSTOMER fields of CUS, MOD and WRD.
inline constexpr FieldDef CUSTOMER{"CUSTOMER", FieldType::String, 44, 25};
// Every Long field in the catalogue is 4 bytes wide and passes no values after the width. That
// includes DATE and DATEDEP here and all the DATE, DATEnn and similar fields of MOD, NAR, ORD and
// WRD.
inline constexpr FieldDef DATE{"DATE", FieldType::Long, 69, 4};
inline constexpr FieldDef DATEDEP{"DATEDEP", FieldType::Long, 73, 4};
inline constexpr FieldDef DESCRIPTION{"DESCRIPTION", FieldType::String, 77, 25};
inline constexpr FieldDef DEPOSITED{"DEPOSITED", FieldType::String, 102, 1};
// A key's parts are an array of pointers to the FieldDef constants above. The array's length comes
// from its initializer, so adding a part needs no other count changed. These arrays and fields are
// namespace-scope inline constexpr variables, so they have static storage and one address across
// the program. Their addresses are constant expressions, which lets a constexpr KeyDef hold them.
// The same address also compares equal in every translation unit that includes this header.
inline constexpr const FieldDef* BY_DATE_PARTS[] = {&DATE};
// A KeyDef is built from a name, its parts array and a flag. All nine PAY keys pass false for that
// flag. Each parts array must be declared before the KeyDef that names it.
inline constexpr KeyDef BY_DATE{"BY_DATE", BY_DATE_PARTS, false};
// Two parts, listed with CLAIM_NO first and the 4-byte DATE second. DATE is the same FieldDef
// object that BY_DATE uses alone.
inline constexpr const FieldDef* BY_CLAIM_NO_PARTS[] = {&CLAIM_NO, &DATE};
inline constexpr KeyDef BY_CLAIM_NO{"BY_CLAIM_NO", BY_CLAIM_NO_PARTS, false};
// A single part, the 25-byte DESCRIPTION at offset 77.
inline constexpr const FieldDef* BY_DESCRIPT_PARTS[] = {&DESCRIPTION};
inline constexpr KeyDef BY_DESCRIPT{"BY_DESCRIPT", BY_DESCRIPT_PARTS, false};
// A single part, the 25-byte CUSTOMER at offset 44.
inline constexpr const FieldDef* BY_CUSTOMER_PARTS[] = {&CUSTOMER};
inline constexpr KeyDef BY_CUSTOMER{"BY_CUSTOMER", BY_CUSTOMER_PARTS, false};
// The parts are the 1-byte DEPOSITED followed by DESCRIPTION, 1 + 25 = 26 bytes of field data in
// all. DEPOSITED is the last byte of the record but comes first in this key, so key order is set
// by this array and not by stored order.
inline constexpr const FieldDef* BY_DEPOSITED_PARTS[] = {&DEPOSITED, &DESCRIPTION};
inline constexpr KeyDef BY_DEPOSITED{"BY_DEPOSITED", BY_DEPOSITED_PARTS, false};
// A single part, the 15-byte CHECK_NO at offset 16.
inline constexpr const FieldDef* BY_CHECK_NO_PARTS[] = {&CHECK_NO};
inline constexpr KeyDef BY_CHECK_NO{"BY_CHECK_NO", BY_CHECK_NO_PARTS, false};
// A single part, DATEDEP, the Long field at offset 73.
inline constexpr const FieldDef* BY_DATEDEP_PARTS[] = {&DATEDEP};
inline constexpr KeyDef BY_DATEDEP{"BY_DATEDEP", BY_DATEDEP_PARTS, false};
// This key has the same second part as BY_DEPOSITED, since both arrays point at the one
// DESCRIPTION object. Here the 4-byte DATEDEP comes first instead of DEPOSITED.
inline constexpr const FieldDef* BY_DEP_DESC_PARTS[] = {&DATEDEP, &DESCRIPTION};
inline constexpr KeyDef BY_DEP_DESC{"BY_DEP_DESC", BY_DEP_DESC_PARTS, false};
// A single part, the 8-byte Decimal NUMBER at offset 4.
inline constexpr const FieldDef* BY_NUMBER_PARTS[] = {&NUMBER};
inline constexpr KeyDef BY_NUMBER{"BY_NUMBER", BY_NUMBER_PARTS, false};
// DEF is declared extern and not constexpr. Every includer therefore refers to one object, and DEF
// cannot be used where a constant expression is needed, unlike the fields and keys above.
extern const FileDef DEF;  // the file's definition
}  // namespace PAY

// "SETUP.DAT", 1317-byte records.
namespace SET {
// SET declares no KeyDef, so its fields are reached by offset only. Its first field is the 1-byte
// PRINT_ADV at offset 0.
inline constexpr FieldDef PRINT_ADV{"PRINT_ADV", FieldType::String, 0, 1};
// This is named STRING and is a 7-byte String at offset 1, ending where TAX_PCT begins at 8.
inline constexpr FieldDef STRING{"STRING", FieldType::String, 1, 7};
// Picture entries pass 0 as their fifth value and a picture string last. In each picture of the
// form N followed by digits, the number after N (ignoring an underscore or a leading zero) equals
// the width. Any number after the dot equals the sixth value. Here "N7.5" matches width 7 and
// sixth value 5. NAR::TAX_PCT and TAX::TAX_PCT have this same layout.
inline constexpr FieldDef TAX_PCT{"TAX_PCT", FieldType::Picture, 8, 7, 0, 5, "N7.5"};
// A 1-byte String at offset 15, placed between the picture TAX_PCT and COMPANY.
inline constexpr FieldDef NESDA_ADV{"NESDA_ADV", FieldType::String, 15, 1};
// COMPANY, ADDRESS, CITY_STA_ZIP and PHONE are four 25-byte Strings laid end to end, from 16 to
// 116.
inline constexpr FieldDef COMPANY{"COMPANY", FieldType::String, 16, 25};
inline constexpr FieldDef ADDRESS{"ADDRESS", FieldType::String, 41, 25};
inline constexpr FieldDef CITY_STA_ZIP{"CITY_STA_ZIP", FieldType::String, 66, 25};
inline constexpr FieldDef PHONE{"PHONE", FieldType::String, 91, 25};
// In pictures made of literal characters, the width equals the length of the picture string.
// "(###)###-####" has 13 characters, matching width 13.
inline constexpr FieldDef FAX{"FAX", FieldType::Picture, 116, 13, 0, 0, "(###)###-####"};
// INVLINE1 to INVLINE7 are seven consecutive 75-byte Strings. Line n starts at 129 + 75 × (n - 1),
// so INVLINE7 starts at 129 + 450 = 579 and ends at 654, where AREACODE begins.
inline constexpr FieldDef INVLINE1{"INVLINE1", FieldType::String, 129, 75};
inline constexpr FieldDef INVLINE2{"INVLINE2", FieldType::String, 204, 75};
inline constexpr FieldDef INVLINE3{"INVLINE3", FieldType::String, 279, 75};
inline constexpr FieldDef INVLINE4{"INVLINE4", FieldType::String, 354, 75};
inline constexpr FieldDef INVLINE5{"INVLINE5", FieldType::String, 429, 75};
inline constexpr FieldDef INVLINE6{"INVLINE6", FieldType::String, 504, 75};
inline constexpr FieldDef INVLINE7{"INVLINE7", FieldType::String, 579, 75};
// This picture uses '<' where FAX uses '#'. Its width 5 still equals the length of "(<<<)".
inline constexpr FieldDef AREACODE{"AREACODE", FieldType::Picture, 654, 5, 0, 0, "(<<<)"};
// A 2-byte Decimal with fifth value 3, since (3 + 1) / 2 = 2. This is the same shape as
// PAR::PERCENT.
inline constexpr FieldDef PARTPCT{"PARTPCT", FieldType::Decimal, 659, 2, 3, 0};
// TAX_LABOR through TAX_SAFE are six 1-byte Strings at 661 to 666. NAR has fields with the same
// names at 1167 to 1169 and 1177 to 1179, but in a different order there. Pairing them must go by
// name, not by position.
inline constexpr FieldDef TAX_LABOR{"TAX_LABOR", FieldType::String, 661, 1};
inline constexpr FieldDef TAX_OTHER{"TAX_OTHER", FieldType::String, 662, 1};
inline constexpr FieldDef TAX_FREIGHT{"TAX_FREIGHT", FieldType::String, 663, 1};
inline constexpr FieldDef TAX_SCALL{"TAX_SCALL", FieldType::String, 664, 1};
inline constexpr FieldDef TAX_PUDEL{"TAX_PUDEL", FieldType::String, 665, 1};
inline constexpr FieldDef TAX_SAFE{"TAX_SAFE", FieldType::String, 666, 1};
// A 3-byte Decimal with fifth value 5, since (5 + 1) / 2 = 3. The ZIP fields of CUS, NAR and CIT
// are 5-byte Pictures instead.
inline constexpr FieldDef ZIPCODE{"ZIPCODE", FieldType::Decimal, 667, 3, 5, 0};
// PCARD1 to PCARD5 are consecutive 55-byte Strings from 670 to 945. Then come the two 8-byte
// EXTRAFIELDs at 945 and 953, and PCARD6 begins at 961. Stepping by 55 from PCARD5 does not reach
// PCARD6.
inline constexpr FieldDef PCARD1{"PCARD1", FieldType::String, 670, 55};
inline constexpr FieldDef PCARD2{"PCARD2", FieldType::String, 725, 55};
inline constexpr FieldDef PCARD3{"PCARD3", FieldType::String, 780, 55};
inline constexpr FieldDef PCARD4{"PCARD4", FieldType::String, 835, 55};
inline constexpr FieldDef PCARD5{"PCARD5", FieldType::String, 890, 55};
// An 8-byte String whose name is used as it stands. EXTRAFIELD2 follows at 953.
inline constexpr FieldDef EXTRAFIELD1{"EXTRAFIELD1", FieldType::String, 945, 8};
inline constexpr FieldDef EXTRAFIELD2{"EXTRAFIELD2", FieldType::String, 953, 8};
// PCARD6 starts at 961, after the two EXTRAFIELDs, and ends at 1016 where SAFETY begins.
inline constexpr FieldDef PCARD6{"PCARD6", FieldType::String, 961, 55};
// "N7.2" matches width 7 and sixth value 2.
inline constexpr FieldDef SAFETY{"SAFETY", FieldType::Picture, 1016, 7, 0, 2, "N7.2"};
// SAFETYCERT, PRINT_PRICE and PRINT_INV_NO are three 1-byte Strings at 1023, 1024 and 1025.
inline constexpr FieldDef SAFETYCERT{"SAFETYCERT", FieldType::String, 1023, 1};
inline constexpr FieldDef PRINT_PRICE{"PRINT_PRICE", FieldType::String, 1024, 1};
inline constexpr FieldDef PRINT_INV_NO{"PRINT_INV_NO", FieldType::String, 1025, 1};
// YOUR_BANK and BANK_CITY are 25 bytes each, and BANK_ACCOUNT is 15. Together they run from 1026
// to 1091.
inline constexpr FieldDef YOUR_BANK{"YOUR_BANK", FieldType::String, 1026, 25};
inline constexpr FieldDef BANK_CITY{"BANK_CITY", FieldType::String, 1051, 25};
inline constexpr FieldDef BANK_ACCOUNT{"BANK_ACCOUNT", FieldType::String, 1076, 15};
inline constexpr FieldDef NUMBER_LABEL{"NUMBER_LABEL", FieldType::String, 1091, 1};
// This is 20 bytes, the same width as the STATUS fields of NAR and REP. PART_STATUS, the next
// field, is also 20 bytes.
inline constexpr FieldDef STATUS{"STATUS", FieldType::String, 1092, 20};
inline constexpr FieldDef PART_STATUS{"PART_STATUS", FieldType::String, 1112, 20};
inline constexpr FieldDef CRED_CARDS{"CRED_CARDS", FieldType::String, 1132, 50};
// The four CPI_ fields are 30-byte Strings laid end to end, from 1182 to 1302.
inline constexpr FieldDef CPI_5_BEGIN{"CPI_5_BEGIN", FieldType::String, 1182, 30};
inline constexpr FieldDef CPI_5_END{"CPI_5_END", FieldType::String, 1212, 30};
inline constexpr FieldDef CPI_10{"CPI_10", FieldType::String, 1242, 30};
inline constexpr FieldDef CPI_17{"CPI_17", FieldType::String, 1272, 30};
// TECH ends at 1302 + 15 = 1317, the record size. Its width matches NAR::TECH and REP::TECHNICIAN.
inline constexpr FieldDef TECH{"TECH", FieldType::String, 1302, 15};
// DEF is declared extern, so there is one object shared by all includers, and it is not usable as
// a constant expression.
extern const FileDef DEF;  // the file's definition
}  // namespace SET

// "CUSTOMER.DAT", 142-byte records.
namespace CUS {
// CUSTOMER is the first 25 bytes of the record and the only part of BY_CUSTOMER.
inline constexpr FieldDef CUSTOMER{"CUSTOMER", FieldType::String, 0, 25};
inline constexpr FieldDef ADDRESS{"ADDRESS", FieldType::String, 25, 25};
inline constexpr FieldDef CITY{"CITY", FieldType::String, 50, 20};
// ST is 2 bytes at offset 70, between CITY and ZIP.
inline constexpr FieldDef ST{"ST", FieldType::String, 70, 2};
// "N_05" has the width 5 in the number after N, with the underscore and leading zero ignored.
// CIT::ZIP uses "N05" with the same width. The two picture strings are kept as written.
inline constexpr FieldDef ZIP{"ZIP", FieldType::Picture, 72, 5, 0, 0, "N_05"};
// PHONE holds the 8 characters of "###-####". Its 5-byte AREA_PHONE is stored apart, at 102.
inline constexpr FieldDef PHONE{"PHONE", FieldType::Picture, 77, 8, 0, 0, "###-####"};
// The picture includes the literal text " EXT " between groups. Its full length of 17 matches the
// width, with the field running from 85 to 102.
inline constexpr FieldDef WORK_PHONE{"WORK_PHONE", FieldType::Picture, 85, 17, 0, 0, "###-#### EXT ####"};
// AREA_PHONE and AREA_BUSINES are two 5-byte Pictures with the same "(###)" picture, at 102 and
// 107.
inline constexpr FieldDef AREA_PHONE{"AREA_PHONE", FieldType::Picture, 102, 5, 0, 0, "(###)"};
inline constexpr FieldDef AREA_BUSINES{"AREA_BUSINES", FieldType::Picture, 107, 5, 0, 0, "(###)"};
// PHONE_DESCR and WORK_DESCR are 15-byte Strings. WORK_DESCR ends at 127 + 15 = 142, the record
// size.
inline constexpr FieldDef PHONE_DESCR{"PHONE_DESCR", FieldType::String, 112, 15};
inline constexpr FieldDef WORK_DESCR{"WORK_DESCR", FieldType::String, 127, 15};
inline constexpr const FieldDef* BY_CUSTOMER_PARTS[] = {&CUSTOMER};
// This key passes true as its flag, unlike every PAY key.
inline constexpr KeyDef BY_CUSTOMER{"BY_CUSTOMER", BY_CUSTOMER_PARTS, true};
extern const FileDef DEF;  // the file's definition
}  // namespace CUS

// "DEALER.DAT", 40-byte records.
namespace DEA {
// DEALER is the record's first 20 bytes and is as wide as NAR::DEALER.
inline constexpr FieldDef DEALER{"DEALER", FieldType::String, 0, 20};
// DLRADDRESS fills the other 20 bytes, ending at 40, the record size.
inline constexpr FieldDef DLRADDRESS{"DLRADDRESS", FieldType::String, 20, 20};
inline constexpr const FieldDef* BY_DEALER_PARTS[] = {&DEALER};
// This key passes true, as CUS::BY_CUSTOMER does.
inline constexpr KeyDef BY_DEALER{"BY_DEALER", BY_DEALER_PARTS, true};
extern const FileDef DEF;  // the file's definition
}  // namespace DEA

// "MODELS.DAT", 103-byte records.
namespace MOD {
// This is as wide as CUS::CUSTOMER and PAY::CUSTOMER.
inline constexpr FieldDef CUSTOMER{"CUSTOMER", FieldType::String, 0, 25};
inline constexpr FieldDef BRAND{"BRAND", FieldType::String, 25, 15};
inline constexpr FieldDef MODEL{"MODEL", FieldType::String, 40, 15};
inline constexpr FieldDef SERIAL{"SERIAL", FieldType::String, 55, 15};
// PURCHASED and LASTIN are Long fields, 4 bytes each, at 70 and 99.
inline constexpr FieldDef PURCHASED{"PURCHASED", FieldType::Long, 70, 4};
// TYPE is a 25-byte String at 74, placed between the two Long fields.
inline constexpr FieldDef TYPE{"TYPE", FieldType::String, 74, 25};
inline constexpr FieldDef LASTIN{"LASTIN", FieldType::Long, 99, 4};
// The four parts are exactly the record's first four fields in stored order: 25 + 15 + 15 + 15 =
// 70 bytes, covering offsets 0 to 70.
inline constexpr const FieldDef* BY_CUSTOMER_PARTS[] = {&CUSTOMER, &BRAND, &MODEL, &SERIAL};
// This key passes false even though it has four parts.
inline constexpr KeyDef BY_CUSTOMER{"BY_CUSTOMER", BY_CUSTOMER_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace MOD

// "BRANDS.DAT", 1471-byte records.
namespace BRA {
// This 15-byte width is shared with the BRAND fields of NAR, MOD and WRD.
inline constexpr FieldDef BRAND{"BRAND", FieldType::String, 0, 15};
// SERVCENTERNO is an 18-byte String at 15, ending where PHONE starts at 33.
inline constexpr FieldDef SERVCENTERNO{"SERVCENTERNO", FieldType::String, 15, 18};
inline constexpr FieldDef PHONE{"PHONE", FieldType::Picture, 33, 13, 0, 0, "(###)###-####"};
// ADDRESS1 to ADDRESS3 are three 35-byte Strings from 46 to 151.
inline constexpr FieldDef ADDRESS1{"ADDRESS1", FieldType::String, 46, 35};
inline constexpr FieldDef ADDRESS2{"ADDRESS2", FieldType::String, 81, 35};
inline constexpr FieldDef ADDRESS3{"ADDRESS3", FieldType::String, 116, 35};
// Forty groups of 33 bytes start here, each a 15-byte String followed by three 6-byte "N6.2"
// Pictures (15 + 6 × 3 = 33). Group k, counting from 0, starts at 151 + 33k. The groups end at 151
// + 40 × 33 = 1471, the record size.
inline constexpr FieldDef A{"A", FieldType::String, 151, 15};
// Within a group, the three pictures sit 15, 21 and 27 bytes from the group's start. For group A
// that gives AMINOR 166, AINTER 172 and AMAJOR 178.
inline constexpr FieldDef AMINOR{"AMINOR", FieldType::Picture, 166, 6, 0, 2, "N6.2"};
inline constexpr FieldDef AINTER{"AINTER", FieldType::Picture, 172, 6, 0, 2, "N6.2"};
inline constexpr FieldDef AMAJOR{"AMAJOR", FieldType::Picture, 178, 6, 0, 2, "N6.2"};
// Group 1 starts at 151 + 33 = 184.
inline constexpr FieldDef B{"B", FieldType::String, 184, 15};
inline constexpr FieldDef BMINOR{"BMINOR", FieldType::Picture, 199, 6, 0, 2, "N6.2"};
inline constexpr FieldDef BINTER{"BINTER", FieldType::Picture, 205, 6, 0, 2, "N6.2"};
inline constexpr FieldDef BMAJOR{"BMAJOR", FieldType::Picture, 211, 6, 0, 2, "N6.2"};
inline constexpr FieldDef C{"C", FieldType::String, 217, 15};
inline constexpr FieldDef CMINOR{"CMINOR", FieldType::Picture, 232, 6, 0, 2, "N6.2"};
inline constexpr FieldDef CINTER{"CINTER", FieldType::Picture, 238, 6, 0, 2, "N6.2"};
inline constexpr FieldDef CMAJOR{"CMAJOR", FieldType::Picture, 244, 6, 0, 2, "N6.2"};
inline constexpr FieldDef D{"D", FieldType::String, 250, 15};
inline constexpr FieldDef DMINOR{"DMINOR", FieldType::Picture, 265, 6, 0, 2, "N6.2"};
inline constexpr FieldDef DINTER{"DINTER", FieldType::Picture, 271, 6, 0, 2, "N6.2"};
inline constexpr FieldDef DMAJOR{"DMAJOR", FieldType::Picture, 277, 6, 0, 2, "N6.2"};
inline constexpr FieldDef E{"E", FieldType::String, 283, 15};
inline constexpr FieldDef EMINOR{"EMINOR", FieldType::Picture, 298, 6, 0, 2, "N6.2"};
inline constexpr FieldDef EINTER{"EINTER", FieldType::Picture, 304, 6, 0, 2, "N6.2"};
inline constexpr FieldDef EMAJOR{"EMAJOR", FieldType::Picture, 310, 6, 0, 2, "N6.2"};
inline constexpr FieldDef F{"F", FieldType::String, 316, 15};
inline constexpr FieldDef FMINOR{"FMINOR", FieldType::Picture, 331, 6, 0, 2, "N6.2"};
inline constexpr FieldDef FINTER{"FINTER", FieldType::Picture, 337, 6, 0, 2, "N6.2"};
inline constexpr FieldDef FMAJOR{"FMAJOR", FieldType::Picture, 343, 6, 0, 2, "N6.2"};
inline constexpr FieldDef G{"G", FieldType::String, 349, 15};
inline constexpr FieldDef GMINOR{"GMINOR", FieldType::Picture, 364, 6, 0, 2, "N6.2"};
inline constexpr FieldDef GINTER{"GINTER", FieldType::Picture, 370, 6, 0, 2, "N6.2"};
inline constexpr FieldDef GMAJOR{"GMAJOR", FieldType::Picture, 376, 6, 0, 2, "N6.2"};
inline constexpr FieldDef H{"H", FieldType::String, 382, 15};
inline constexpr FieldDef HMINOR{"HMINOR", FieldType::Picture, 397, 6, 0, 2, "N6.2"};
inline constexpr FieldDef HINTER{"HINTER", FieldType::Picture, 403, 6, 0, 2, "N6.2"};
inline constexpr FieldDef HMAJOR{"HMAJOR", FieldType::Picture, 409, 6, 0, 2, "N6.2"};
// IINTER at 436 belongs to I (415 + 21). IIINTER at 1294 belongs to II (1273 + 21).
inline constexpr FieldDef I{"I", FieldType::String, 415, 15};
inline constexpr FieldDef IMINOR{"IMINOR", FieldType::Picture, 430, 6, 0, 2, "N6.2"};
inline constexpr FieldDef IINTER{"IINTER", FieldType::Picture, 436, 6, 0, 2, "N6.2"};
inline constexpr FieldDef IMAJOR{"IMAJOR", FieldType::Picture, 442, 6, 0, 2, "N6.2"};
inline constexpr FieldDef J{"J", FieldType::String, 448, 15};
inline constexpr FieldDef JMINOR{"JMINOR", FieldType::Picture, 463, 6, 0, 2, "N6.2"};
inline constexpr FieldDef JINTER{"JINTER", FieldType::Picture, 469, 6, 0, 2, "N6.2"};
inline constexpr FieldDef JMAJOR{"JMAJOR", FieldType::Picture, 475, 6, 0, 2, "N6.2"};
inline constexpr FieldDef K{"K", FieldType::String, 481, 15};
inline constexpr FieldDef KMINOR{"KMINOR", FieldType::Picture, 496, 6, 0, 2, "N6.2"};
inline constexpr FieldDef KINTER{"KINTER", FieldType::Picture, 502, 6, 0, 2, "N6.2"};
inline constexpr FieldDef KMAJOR{"KMAJOR", FieldType::Picture, 508, 6, 0, 2, "N6.2"};
inline constexpr FieldDef L{"L", FieldType::String, 514, 15};
inline constexpr FieldDef LMINOR{"LMINOR", FieldType::Picture, 529, 6, 0, 2, "N6.2"};
inline constexpr FieldDef LINTER{"LINTER", FieldType::Picture, 535, 6, 0, 2, "N6.2"};
inline constexpr FieldDef LMAJOR{"LMAJOR", FieldType::Picture, 541, 6, 0, 2, "N6.2"};
// Group 12 starts at 151 + 396 = 547. MMINOR and MINTER belong to M. MMMINOR, MMINTER and MMMAJOR
// belong to MM at 1405.
inline constexpr FieldDef M{"M", FieldType::String, 547, 15};
inline constexpr FieldDef MMINOR{"MMINOR", FieldType::Picture, 562, 6, 0, 2, "N6.2"};
// MINTER is M's 568 = 547 + 21. Do not confuse it with MMINTER at 1426.
inline constexpr FieldDef MINTER{"MINTER", FieldType::Picture, 568, 6, 0, 2, "N6.2"};
inline constexpr FieldDef MMAJOR{"MMAJOR", FieldType::Picture, 574, 6, 0, 2, "N6.2"};
inline constexpr FieldDef N{"N", FieldType::String, 580, 15};
inline constexpr FieldDef NMINOR{"NMINOR", FieldType::Picture, 595, 6, 0, 2, "N6.2"};
inline constexpr FieldDef NINTER{"NINTER", FieldType::Picture, 601, 6, 0, 2, "N6.2"};
inline constexpr FieldDef NMAJOR{"NMAJOR", FieldType::Picture, 607, 6, 0, 2, "N6.2"};
inline constexpr FieldDef O{"O", FieldType::String, 613, 15};
inline constexpr FieldDef OMINOR{"OMINOR", FieldType::Picture, 628, 6, 0, 2, "N6.2"};
inline constexpr FieldDef OINTER{"OINTER", FieldType::Picture, 634, 6, 0, 2, "N6.2"};
inline constexpr FieldDef OMAJOR{"OMAJOR", FieldType::Picture, 640, 6, 0, 2, "N6.2"};
inline constexpr FieldDef P{"P", FieldType::String, 646, 15};
inline constexpr FieldDef PMINOR{"PMINOR", FieldType::Picture, 661, 6, 0, 2, "N6.2"};
inline constexpr FieldDef PINTER{"PINTER", FieldType::Picture, 667, 6, 0, 2, "N6.2"};
inline constexpr FieldDef PMAJOR{"PMAJOR", FieldType::Picture, 673, 6, 0, 2, "N6.2"};
inline constexpr FieldDef Q{"Q", FieldType::String, 679, 15};
inline constexpr FieldDef QMINOR{"QMINOR", FieldType::Picture, 694, 6, 0, 2, "N6.2"};
inline constexpr FieldDef QINTER{"QINTER", FieldType::Picture, 700, 6, 0, 2, "N6.2"};
inline constexpr FieldDef QMAJOR{"QMAJOR", FieldType::Picture, 706, 6, 0, 2, "N6.2"};
inline constexpr FieldDef R{"R", FieldType::String, 712, 15};
inline constexpr FieldDef RMINOR{"RMINOR", FieldType::Picture, 727, 6, 0, 2, "N6.2"};
inline constexpr FieldDef RINTER{"RINTER", FieldType::Picture, 733, 6, 0, 2, "N6.2"};
inline constexpr FieldDef RMAJOR{"RMAJOR", FieldType::Picture, 739, 6, 0, 2, "N6.2"};
inline constexpr FieldDef S{"S", FieldType::String, 745, 15};
inline constexpr FieldDef SMINOR{"SMINOR", FieldType::Picture, 760, 6, 0, 2, "N6.2"};
inline constexpr FieldDef SINTER{"SINTER", FieldType::Picture, 766, 6, 0, 2, "N6.2"};
inline constexpr FieldDef SMAJOR{"SMAJOR", FieldType::Picture, 772, 6, 0, 2, "N6.2"};
inline constexpr FieldDef T{"T", FieldType::String, 778, 15};
inline constexpr FieldDef TMINOR{"TMINOR", FieldType::Picture, 793, 6, 0, 2, "N6.2"};
inline constexpr FieldDef TINTER{"TINTER", FieldType::Picture, 799, 6, 0, 2, "N6.2"};
inline constexpr FieldDef TMAJOR{"TMAJOR", FieldType::Picture, 805, 6, 0, 2, "N6.2"};
inline constexpr FieldDef U{"U", FieldType::String, 811, 15};
inline constexpr FieldDef UMINOR{"UMINOR", FieldType::Picture, 826, 6, 0, 2, "N6.2"};
inline constexpr FieldDef UINTER{"UINTER", FieldType::Picture, 832, 6, 0, 2, "N6.2"};
inline constexpr FieldDef UMAJOR{"UMAJOR", FieldType::Picture, 838, 6, 0, 2, "N6.2"};
inline constexpr FieldDef V{"V", FieldType::String, 844, 15};
inline constexpr FieldDef VMINOR{"VMINOR", FieldType::Picture, 859, 6, 0, 2, "N6.2"};
inline constexpr FieldDef VINTER{"VINTER", FieldType::Picture, 865, 6, 0, 2, "N6.2"};
inline constexpr FieldDef VMAJOR{"VMAJOR", FieldType::Picture, 871, 6, 0, 2, "N6.2"};
inline constexpr FieldDef W{"W", FieldType::String, 877, 15};
inline constexpr FieldDef WMINOR{"WMINOR", FieldType::Picture, 892, 6, 0, 2, "N6.2"};
inline constexpr FieldDef WINTER{"WINTER", FieldType::Picture, 898, 6, 0, 2, "N6.2"};
inline constexpr FieldDef WMAJOR{"WMAJOR", FieldType::Picture, 904, 6, 0, 2, "N6.2"};
inline constexpr FieldDef X{"X", FieldType::String, 910, 15};
inline constexpr FieldDef XMINOR{"XMINOR", FieldType::Picture, 925, 6, 0, 2, "N6.2"};
inline constexpr FieldDef XINTER{"XINTER", FieldType::Picture, 931, 6, 0, 2, "N6.2"};
inline constexpr FieldDef XMAJOR{"XMAJOR", FieldType::Picture, 937, 6, 0, 2, "N6.2"};
inline constexpr FieldDef Y{"Y", FieldType::String, 943, 15};
inline constexpr FieldDef YMINOR{"YMINOR", FieldType::Picture, 958, 6, 0, 2, "N6.2"};
inline constexpr FieldDef YINTER{"YINTER", FieldType::Picture, 964, 6, 0, 2, "N6.2"};
inline constexpr FieldDef YMAJOR{"YMAJOR", FieldType::Picture, 970, 6, 0, 2, "N6.2"};
// Z is group 25, at 151 + 825 = 976.
inline constexpr FieldDef Z{"Z", FieldType::String, 976, 15};
inline constexpr FieldDef ZMINOR{"ZMINOR", FieldType::Picture, 991, 6, 0, 2, "N6.2"};
inline constexpr FieldDef ZINTER{"ZINTER", FieldType::Picture, 997, 6, 0, 2, "N6.2"};
inline constexpr FieldDef ZMAJOR{"ZMAJOR", FieldType::Picture, 1003, 6, 0, 2, "N6.2"};
// AA is group 26, at 976 + 33 = 1009, immediately after ZMAJOR ends.
inline constexpr FieldDef AA{"AA", FieldType::String, 1009, 15};
inline constexpr FieldDef AAMINOR{"AAMINOR", FieldType::Picture, 1024, 6, 0, 2, "N6.2"};
inline constexpr FieldDef AAINTER{"AAINTER", FieldType::Picture, 1030, 6, 0, 2, "N6.2"};
inline constexpr FieldDef AAMAJOR{"AAMAJOR", FieldType::Picture, 1036, 6, 0, 2, "N6.2"};
inline constexpr FieldDef BB{"BB", FieldType::String, 1042, 15};
inline constexpr FieldDef BBMINOR{"BBMINOR", FieldType::Picture, 1057, 6, 0, 2, "N6.2"};
inline constexpr FieldDef BBINTER{"BBINTER", FieldType::Picture, 1063, 6, 0, 2, "N6.2"};
inline constexpr FieldDef BBMAJOR{"BBMAJOR", FieldType::Picture, 1069, 6, 0, 2, "N6.2"};
inline constexpr FieldDef CC{"CC", FieldType::String, 1075, 15};
inline constexpr FieldDef CCMINOR{"CCMINOR", FieldType::Picture, 1090, 6, 0, 2, "N6.2"};
inline constexpr FieldDef CCINTER{"CCINTER", FieldType::Picture, 1096, 6, 0, 2, "N6.2"};
inline constexpr FieldDef CCMAJOR{"CCMAJOR", FieldType::Picture, 1102, 6, 0, 2, "N6.2"};
inline constexpr FieldDef DD{"DD", FieldType::String, 1108, 15};
inline constexpr FieldDef DDMINOR{"DDMINOR", FieldType::Picture, 1123, 6, 0, 2, "N6.2"};
inline constexpr FieldDef DDINTER{"DDINTER", FieldType::Picture, 1129, 6, 0, 2, "N6.2"};
inline constexpr FieldDef DDMAJOR{"DDMAJOR", FieldType::Picture, 1135, 6, 0, 2, "N6.2"};
inline constexpr FieldDef EE{"EE", FieldType::String, 1141, 15};
inline constexpr FieldDef EEMINOR{"EEMINOR", FieldType::Picture, 1156, 6, 0, 2, "N6.2"};
inline constexpr FieldDef EEINTER{"EEINTER", FieldType::Picture, 1162, 6, 0, 2, "N6.2"};
inline constexpr FieldDef EEMAJOR{"EEMAJOR", FieldType::Picture, 1168, 6, 0, 2, "N6.2"};
inline constexpr FieldDef FF{"FF", FieldType::String, 1174, 15};
inline constexpr FieldDef FFMINOR{"FFMINOR", FieldType::Picture, 1189, 6, 0, 2, "N6.2"};
inline constexpr FieldDef FFINTER{"FFINTER", FieldType::Picture, 1195, 6, 0, 2, "N6.2"};
inline constexpr FieldDef FFMAJOR{"FFMAJOR", FieldType::Picture, 1201, 6, 0, 2, "N6.2"};
inline constexpr FieldDef GG{"GG", FieldType::String, 1207, 15};
inline constexpr FieldDef GGMINOR{"GGMINOR", FieldType::Picture, 1222, 6, 0, 2, "N6.2"};
inline constexpr FieldDef GGINTER{"GGINTER", FieldType::Picture, 1228, 6, 0, 2, "N6.2"};
inline constexpr FieldDef GGMAJOR{"GGMAJOR", FieldType::Picture, 1234, 6, 0, 2, "N6.2"};
inline constexpr FieldDef HH{"HH", FieldType::String, 1240, 15};
inline constexpr FieldDef HHMINOR{"HHMINOR", FieldType::Picture, 1255, 6, 0, 2, "N6.2"};
inline constexpr FieldDef HHINTER{"HHINTER", FieldType::Picture, 1261, 6, 0, 2, "N6.2"};
inline constexpr FieldDef HHMAJOR{"HHMAJOR", FieldType::Picture, 1267, 6, 0, 2, "N6.2"};
inline constexpr FieldDef II{"II", FieldType::String, 1273, 15};
inline constexpr FieldDef IIMINOR{"IIMINOR", FieldType::Picture, 1288, 6, 0, 2, "N6.2"};
inline constexpr FieldDef IIINTER{"IIINTER", FieldType::Picture, 1294, 6, 0, 2, "N6.2"};
inline constexpr FieldDef IIMAJOR{"IIMAJOR", FieldType::Picture, 1300, 6, 0, 2, "N6.2"};
inline constexpr FieldDef JJ{"JJ", FieldType::String, 1306, 15};
inline constexpr FieldDef JJMINOR{"JJMINOR", FieldType::Picture, 1321, 6, 0, 2, "N6.2"};
inline constexpr FieldDef JJINTER{"JJINTER", FieldType::Picture, 1327, 6, 0, 2, "N6.2"};
inline constexpr FieldDef JJMAJOR{"JJMAJOR", FieldType::Picture, 1333, 6, 0, 2, "N6.2"};
inline constexpr FieldDef KK{"KK", FieldType::String, 1339, 15};
inline constexpr FieldDef KKMINOR{"KKMINOR", FieldType::Picture, 1354, 6, 0, 2, "N6.2"};
inline constexpr FieldDef KKINTER{"KKINTER", FieldType::Picture, 1360, 6, 0, 2, "N6.2"};
inline constexpr FieldDef KKMAJOR{"KKMAJOR", FieldType::Picture, 1366, 6, 0, 2, "N6.2"};
inline constexpr FieldDef LL{"LL", FieldType::String, 1372, 15};
inline constexpr FieldDef LLMINOR{"LLMINOR", FieldType::Picture, 1387, 6, 0, 2, "N6.2"};
inline constexpr FieldDef LLINTER{"LLINTER", FieldType::Picture, 1393, 6, 0, 2, "N6.2"};
inline constexpr FieldDef LLMAJOR{"LLMAJOR", FieldType::Picture, 1399, 6, 0, 2, "N6.2"};
// MM is group 38, at 151 + 1254 = 1405. Its three pictures are MMMINOR 1420, MMINTER 1426 and
// MMMAJOR 1432.
inline constexpr FieldDef MM{"MM", FieldType::String, 1405, 15};
inline constexpr FieldDef MMMINOR{"MMMINOR", FieldType::Picture, 1420, 6, 0, 2, "N6.2"};
// MMINTER is MM's at 1405 + 21. M's is MINTER at 568.
inline constexpr FieldDef MMINTER{"MMINTER", FieldType::Picture, 1426, 6, 0, 2, "N6.2"};
inline constexpr FieldDef MMMAJOR{"MMMAJOR", FieldType::Picture, 1432, 6, 0, 2, "N6.2"};
// NN is group 39, the last one. NNMAJOR ends at 1465 + 6 = 1471.
inline constexpr FieldDef NN{"NN", FieldType::String, 1438, 15};
inline constexpr FieldDef NNMINOR{"NNMINOR", FieldType::Picture, 1453, 6, 0, 2, "N6.2"};
inline constexpr FieldDef NNINTER{"NNINTER", FieldType::Picture, 1459, 6, 0, 2, "N6.2"};
inline constexpr FieldDef NNMAJOR{"NNMAJOR", FieldType::Picture, 1465, 6, 0, 2, "N6.2"};
inline constexpr const FieldDef* BY_BRAND_PARTS[] = {&BRAND};
// This is BRA's only key, a single part on the 15-byte BRAND, passing true.
inline constexpr KeyDef BY_BRAND{"BY_BRAND", BY_BRAND_PARTS, true};
// One entry of the labour-rate table (entries A to Z, then AA to NN).
struct RateEntry {
  // The pointers refer to the inline constexpr FieldDefs above. They own nothing, and they can be
  // compared by address. This one points to the group's 15-byte String.
  const FieldDef* category;
  // This points to the picture 15 bytes into the group.
  const FieldDef* minor;
  // This points to the picture 21 bytes into the group.
  const FieldDef* inter;
  // This points to the picture 27 bytes into the group.
  const FieldDef* major;
};
// The bound 40 must equal the rows listed, 26 single letters plus AA to NN = 40. A longer list
// fails to compile. A shorter one would leave the trailing rows zero-initialised, with null
// pointers. Rows are in stored order, so the category of row k sits at 151 + 33k. Rows M and MM
// take MINTER and MMINTER as checked against their offsets.
inline constexpr RateEntry RATES[40] = {
    {&A, &AMINOR, &AINTER, &AMAJOR},
    {&B, &BMINOR, &BINTER, &BMAJOR},
    {&C, &CMINOR, &CINTER, &CMAJOR},
    {&D, &DMINOR, &DINTER, &DMAJOR},
    {&E, &EMINOR, &EINTER, &EMAJOR},
    {&F, &FMINOR, &FINTER, &FMAJOR},
    {&G, &GMINOR, &GINTER, &GMAJOR},
    {&H, &HMINOR, &HINTER, &HMAJOR},
    {&I, &IMINOR, &IINTER, &IMAJOR},
    {&J, &JMINOR, &JINTER, &JMAJOR},
    {&K, &KMINOR, &KINTER, &KMAJOR},
    {&L, &LMINOR, &LINTER, &LMAJOR},
    {&M, &MMINOR, &MINTER, &MMAJOR},
    {&N, &NMINOR, &NINTER, &NMAJOR},
    {&O, &OMINOR, &OINTER, &OMAJOR},
    {&P, &PMINOR, &PINTER, &PMAJOR},
    {&Q, &QMINOR, &QINTER, &QMAJOR},
    {&R, &RMINOR, &RINTER, &RMAJOR},
    {&S, &SMINOR, &SINTER, &SMAJOR},
    {&T, &TMINOR, &TINTER, &TMAJOR},
    {&U, &UMINOR, &UINTER, &UMAJOR},
    {&V, &VMINOR, &VINTER, &VMAJOR},
    {&W, &WMINOR, &WINTER, &WMAJOR},
    {&X, &XMINOR, &XINTER, &XMAJOR},
    {&Y, &YMINOR, &YINTER, &YMAJOR},
    {&Z, &ZMINOR, &ZINTER, &ZMAJOR},
    {&AA, &AAMINOR, &AAINTER, &AAMAJOR},
    {&BB, &BBMINOR, &BBINTER, &BBMAJOR},
    {&CC, &CCMINOR, &CCINTER, &CCMAJOR},
    {&DD, &DDMINOR, &DDINTER, &DDMAJOR},
    {&EE, &EEMINOR, &EEINTER, &EEMAJOR},
    {&FF, &FFMINOR, &FFINTER, &FFMAJOR},
    {&GG, &GGMINOR, &GGINTER, &GGMAJOR},
    {&HH, &HHMINOR, &HHINTER, &HHMAJOR},
    {&II, &IIMINOR, &IIINTER, &IIMAJOR},
    {&JJ, &JJMINOR, &JJINTER, &JJMAJOR},
    {&KK, &KKMINOR, &KKINTER, &KKMAJOR},
    {&LL, &LLMINOR, &LLINTER, &LLMAJOR},
    {&MM, &MMMINOR, &MMINTER, &MMMAJOR},
    {&NN, &NNMINOR, &NNINTER, &NNMAJOR},
};
// DEF is declared extern, with one object for the program, and is not a constant expression.
extern const FileDef DEF;  // the file's definition
}  // namespace BRA

// "CLAIM.DAT", 1318-byte records.
namespace NAR {
// The 5-byte Decimal has fifth value 9, since (9 + 1) / 2 = 5. Offsets follow declaration order
// with no gaps, down to ZIP ending at 1318.
inline constexpr FieldDef BALANCE{"BALANCE", FieldType::Decimal, 0, 5, 9, 2};
inline constexpr FieldDef BILLED{"BILLED", FieldType::Long, 5, 4};
inline constexpr FieldDef BRAND{"BRAND", FieldType::String, 9, 15};
inline constexpr FieldDef CALLED{"CALLED", FieldType::Long, 24, 4};
inline constexpr FieldDef CERTIFICATE{"CERTIFICATE", FieldType::String, 28, 15};
// This is as wide as PAY::CLAIM_NO. BY_CLAIM_NO, on this field alone, is the only one of NAR's 22
// keys that passes true.
inline constexpr FieldDef CLAIM_NO{"CLAIM_NO", FieldType::String, 43, 9};
inline constexpr FieldDef CLAIM_SENT{"CLAIM_SENT", FieldType::Long, 52, 4};
// COMPLAINT is 70 bytes at 56, then CONTACT is 30 bytes, ending at 156.
inline constexpr FieldDef COMPLAINT{"COMPLAINT", FieldType::String, 56, 70};
inline constexpr FieldDef CONTACT{"CONTACT", FieldType::String, 126, 30};
inline constexpr FieldDef CUST_CODE{"CUST_CODE", FieldType::String, 156, 4};
// DATEPUR, DATEREQ and DATESERV are consecutive 4-byte Longs from 160 to 172.
inline constexpr FieldDef DATEPUR{"DATEPUR", FieldType::Long, 160, 4};
inline constexpr FieldDef DATEREQ{"DATEREQ", FieldType::Long, 164, 4};
inline constexpr FieldDef DATESERV{"DATESERV", FieldType::Long, 168, 4};
// This is as wide as DEA::DEALER. It leads BY_DEALER and BY_DEALER1 and comes second in
// BY_PAID_DLR.
inline constexpr FieldDef DEALER{"DEALER", FieldType::String, 172, 20};
// DESCRn, EACHn, EXTn, EXTnTAX, PARTn, QTYn, REFn and TAX_n are each nine same-width fields laid
// end to end. Member n sits at the first offset plus (n - 1) times the width. For example, EACH5
// is at 342 + 4 × 4 = 358 and PART9 at 667 + 8 × 15 = 787.
inline constexpr FieldDef DESCR1{"DESCR1", FieldType::String, 192, 15};
inline constexpr FieldDef DESCR2{"DESCR2", FieldType::String, 207, 15};
inline constexpr FieldDef DESCR3{"DESCR3", FieldType::String, 222, 15};
inline constexpr FieldDef DESCR4{"DESCR4", FieldType::String, 237, 15};
inline constexpr FieldDef DESCR5{"DESCR5", FieldType::String, 252, 15};
inline constexpr FieldDef DESCR6{"DESCR6", FieldType::String, 267, 15};
inline constexpr FieldDef DESCR7{"DESCR7", FieldType::String, 282, 15};
inline constexpr FieldDef DESCR8{"DESCR8", FieldType::String, 297, 15};
inline constexpr FieldDef DESCR9{"DESCR9", FieldType::String, 312, 15};
inline constexpr FieldDef DOCKET{"DOCKET", FieldType::String, 327, 15};
// EACH1 to EACH9 are 4-byte Decimals, from 342 to 378.
inline constexpr FieldDef EACH1{"EACH1", FieldType::Decimal, 342, 4, 7, 2};
inline constexpr FieldDef EACH2{"EACH2", FieldType::Decimal, 346, 4, 7, 2};
inline constexpr FieldDef EACH3{"EACH3", FieldType::Decimal, 350, 4, 7, 2};
inline constexpr FieldDef EACH4{"EACH4", FieldType::Decimal, 354, 4, 7, 2};
inline constexpr FieldDef EACH5{"EACH5", FieldType::Decimal, 358, 4, 7, 2};
inline constexpr FieldDef EACH6{"EACH6", FieldType::Decimal, 362, 4, 7, 2};
inline constexpr FieldDef EACH7{"EACH7", FieldType::Decimal, 366, 4, 7, 2};
inline constexpr FieldDef EACH8{"EACH8", FieldType::Decimal, 370, 4, 7, 2};
inline constexpr FieldDef EACH9{"EACH9", FieldType::Decimal, 374, 4, 7, 2};
// ESTIMATE_YN is a 1-byte String at 378. ESTIMATE_APP, the Long at 379, follows it.
inline constexpr FieldDef ESTIMATE_YN{"ESTIMATE_YN", FieldType::String, 378, 1};
inline constexpr FieldDef ESTIMATE_APP{"ESTIMATE_APP", FieldType::Long, 379, 4};
// "N_7.2" carries an underscore that EXT1 and the others do not. Width 7 and sixth value 2 still
// follow the N pattern.
inline constexpr FieldDef ESTIMATE_LO{"ESTIMATE_LO", FieldType::Picture, 383, 7, 0, 2, "N_7.2"};
inline constexpr FieldDef ESTIMATE_HI{"ESTIMATE_HI", FieldType::Picture, 390, 7, 0, 2, "N_7.2"};
// EXT1 to EXT9 fill 397 to 460, and EXT1TAX to EXT9TAX fill 460 to 523. Each is a 7-byte "N7.2"
// Picture.
inline constexpr FieldDef EXT1{"EXT1", FieldType::Picture, 397, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT2{"EXT2", FieldType::Picture, 404, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT3{"EXT3", FieldType::Picture, 411, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT4{"EXT4", FieldType::Picture, 418, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT5{"EXT5", FieldType::Picture, 425, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT6{"EXT6", FieldType::Picture, 432, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT7{"EXT7", FieldType::Picture, 439, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT8{"EXT8", FieldType::Picture, 446, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT9{"EXT9", FieldType::Picture, 453, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT1TAX{"EXT1TAX", FieldType::Picture, 460, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT2TAX{"EXT2TAX", FieldType::Picture, 467, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT3TAX{"EXT3TAX", FieldType::Picture, 474, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT4TAX{"EXT4TAX", FieldType::Picture, 481, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT5TAX{"EXT5TAX", FieldType::Picture, 488, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT6TAX{"EXT6TAX", FieldType::Picture, 495, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT7TAX{"EXT7TAX", FieldType::Picture, 502, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT8TAX{"EXT8TAX", FieldType::Picture, 509, 7, 0, 2, "N7.2"};
inline constexpr FieldDef EXT9TAX{"EXT9TAX", FieldType::Picture, 516, 7, 0, 2, "N7.2"};
// EXTENDED_EFF and EXTENDED_EXP are two 4-byte Longs from 523 to 531.
inline constexpr FieldDef EXTENDED_EFF{"EXTENDED_EFF", FieldType::Long, 523, 4};
inline constexpr FieldDef EXTENDED_EXP{"EXTENDED_EXP", FieldType::Long, 527, 4};
inline constexpr FieldDef FREIGHT{"FREIGHT", FieldType::Picture, 531, 7, 0, 2, "N7.2"};
inline constexpr FieldDef LABOR{"LABOR", FieldType::Picture, 538, 7, 0, 2, "N7.2"};
inline constexpr FieldDef MODEL{"MODEL", FieldType::String, 545, 15};
inline constexpr FieldDef NAME{"NAME", FieldType::String, 560, 25};
inline constexpr FieldDef NOTES{"NOTES", FieldType::String, 585, 70};
// This is a 4-byte Decimal among mostly Picture money fields.
inline constexpr FieldDef ON_HAND{"ON_HAND", FieldType::Decimal, 655, 4, 7, 2};
inline constexpr FieldDef OTHER{"OTHER", FieldType::Picture, 659, 7, 0, 2, "N7.2"};
// This 1-byte PAID at 666 leads eight keys: BY_STATUS, BY_PAID, BY_PAID_BRAN, BY_PAID_NAME,
// BY_PAID_INV, BY_PAID_DLR, BY_PAID_MODL and BY_TECH. It is separate from PAID_ at 964.
inline constexpr FieldDef PAID{"PAID", FieldType::String, 666, 1};
// PART1 to PART9 are 15-byte Strings from 667 to 802.
inline constexpr FieldDef PART1{"PART1", FieldType::String, 667, 15};
inline constexpr FieldDef PART2{"PART2", FieldType::String, 682, 15};
inline constexpr FieldDef PART3{"PART3", FieldType::String, 697, 15};
inline constexpr FieldDef PART4{"PART4", FieldType::String, 712, 15};
inline constexpr FieldDef PART5{"PART5", FieldType::String, 727, 15};
inline constexpr FieldDef PART6{"PART6", FieldType::String, 742, 15};
inline constexpr FieldDef PART7{"PART7", FieldType::String, 757, 15};
inline constexpr FieldDef PART8{"PART8", FieldType::String, 772, 15};
inline constexpr FieldDef PART9{"PART9", FieldType::String, 787, 15};
inline constexpr FieldDef PARTS{"PARTS", FieldType::Picture, 802, 7, 0, 2, "N7.2"};
inline constexpr FieldDef PARTSTAXABLE{"PARTSTAXABLE", FieldType::Picture, 809, 7, 0, 2, "N7.2"};
// Width 13 equals the length of "(<<<)<<<-<<<<". The PHONE fields of BRA, WRD and VEN use '#'
// instead.
inline constexpr FieldDef PHONE{"PHONE", FieldType::Picture, 816, 13, 0, 0, "(<<<)<<<-<<<<"};
inline constexpr FieldDef POSTCARD{"POSTCARD", FieldType::Long, 829, 4};
inline constexpr FieldDef PRINT_INV_NO{"PRINT_INV_NO", FieldType::String, 833, 1};
inline constexpr FieldDef PROMISED{"PROMISED", FieldType::Long, 834, 4};
inline constexpr FieldDef PUDEL{"PUDEL", FieldType::Picture, 838, 7, 0, 2, "N7.2"};
inline constexpr FieldDef PURCH_ORD_NO{"PURCH_ORD_NO", FieldType::String, 845, 10};
// QTY1 to QTY9 are 2-byte "N2" Pictures from 855 to 873.
inline constexpr FieldDef QTY1{"QTY1", FieldType::Picture, 855, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY2{"QTY2", FieldType::Picture, 857, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY3{"QTY3", FieldType::Picture, 859, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY4{"QTY4", FieldType::Picture, 861, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY5{"QTY5", FieldType::Picture, 863, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY6{"QTY6", FieldType::Picture, 865, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY7{"QTY7", FieldType::Picture, 867, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY8{"QTY8", FieldType::Picture, 869, 2, 0, 0, "N2"};
inline constexpr FieldDef QTY9{"QTY9", FieldType::Picture, 871, 2, 0, 0, "N2"};
// REF1 to REF9 are 8-byte Strings from 873 to 945, where REPCODE starts.
inline constexpr FieldDef REF1{"REF1", FieldType::String, 873, 8};
inline constexpr FieldDef REF2{"REF2", FieldType::String, 881, 8};
inline constexpr FieldDef REF3{"REF3", FieldType::String, 889, 8};
inline constexpr FieldDef REF4{"REF4", FieldType::String, 897, 8};
inline constexpr FieldDef REF5{"REF5", FieldType::String, 905, 8};
inline constexpr FieldDef REF6{"REF6", FieldType::String, 913, 8};
inline constexpr FieldDef REF7{"REF7", FieldType::String, 921, 8};
inline constexpr FieldDef REF8{"REF8", FieldType::String, 929, 8};
inline constexpr FieldDef REF9{"REF9", FieldType::String, 937, 8};
// This is as wide as REP::REPCODE.
inline constexpr FieldDef REPCODE{"REPCODE", FieldType::String, 945, 4};
inline constexpr FieldDef SAFE{"SAFE", FieldType::Picture, 949, 7, 0, 2, "N7.2"};
inline constexpr FieldDef SCALL{"SCALL", FieldType::Picture, 956, 7, 0, 2, "N7.2"};
// This is the catalogue's only Group field. Its 2 bytes at 963 are the same bytes as SERV_CALL
// (963) and PAID_ (964), and they are counted once in the layout. SCALL ends at 963, and SERIAL
// starts at 963 + 2 = 965.
inline constexpr FieldDef SERVICE_CALL{"SERVICE_CALL", FieldType::Group, 963, 2};
inline constexpr FieldDef SERV_CALL{"SERV_CALL", FieldType::String, 963, 1};
// PAID_, with the trailing underscore, is the second byte of SERVICE_CALL. Keys led by PAID use
// the field at 666, not this one.
inline constexpr FieldDef PAID_{"PAID_", FieldType::String, 964, 1};
inline constexpr FieldDef SERIAL{"SERIAL", FieldType::String, 965, 15};
// SERV1 to SERV3 are three 45-byte Strings from 980 to 1115.
inline constexpr FieldDef SERV1{"SERV1", FieldType::String, 980, 45};
inline constexpr FieldDef SERV2{"SERV2", FieldType::String, 1025, 45};
inline constexpr FieldDef SERV3{"SERV3", FieldType::String, 1070, 45};
inline constexpr FieldDef STATUS{"STATUS", FieldType::String, 1115, 20};
// STATUS_DATE is the third part of BY_STATUS, after PAID and STATUS.
inline constexpr FieldDef STATUS_DATE{"STATUS_DATE", FieldType::Long, 1135, 4};
// Twelve '<' characters give width 12, from 1139 to 1151.
inline constexpr FieldDef STICKER_NO{"STICKER_NO", FieldType::Picture, 1139, 12, 0, 0, "<<<<<<<<<<<<"};
inline constexpr FieldDef TAX{"TAX", FieldType::Picture, 1151, 7, 0, 2, "N7.2"};
// TAX_1 to TAX_9 are 1-byte Strings from 1158 to 1167, directly followed by TAX_FREIGHT.
inline constexpr FieldDef TAX_1{"TAX_1", FieldType::String, 1158, 1};
inline constexpr FieldDef TAX_2{"TAX_2", FieldType::String, 1159, 1};
inline constexpr FieldDef TAX_3{"TAX_3", FieldType::String, 1160, 1};
inline constexpr FieldDef TAX_4{"TAX_4", FieldType::String, 1161, 1};
inline constexpr FieldDef TAX_5{"TAX_5", FieldType::String, 1162, 1};
inline constexpr FieldDef TAX_6{"TAX_6", FieldType::String, 1163, 1};
inline constexpr FieldDef TAX_7{"TAX_7", FieldType::String, 1164, 1};
inline constexpr FieldDef TAX_8{"TAX_8", FieldType::String, 1165, 1};
inline constexpr FieldDef TAX_9{"TAX_9", FieldType::String, 1166, 1};
inline constexpr FieldDef TAX_FREIGHT{"TAX_FREIGHT", FieldType::String, 1167, 1};
inline constexpr FieldDef TAX_LABOR{"TAX_LABOR", FieldType::String, 1168, 1};
inline constexpr FieldDef TAX_OTHER{"TAX_OTHER", FieldType::String, 1169, 1};
// This has the same offset-independent layout, width 7 and "N7.5", as SET::TAX_PCT and
// TAX::TAX_PCT.
inline constexpr FieldDef TAX_PCT{"TAX_PCT", FieldType::Picture, 1170, 7, 0, 5, "N7.5"};
inline constexpr FieldDef TAX_PUDEL{"TAX_PUDEL", FieldType::String, 1177, 1};
inline constexpr FieldDef TAX_SAFE{"TAX_SAFE", FieldType::String, 1178, 1};
inline constexpr FieldDef TAX_SCALL{"TAX_SCALL", FieldType::String, 1179, 1};
inline constexpr FieldDef TECH{"TECH", FieldType::String, 1180, 15};
inline constexpr FieldDef TECH_PHONE{"TECH_PHONE", FieldType::String, 1195, 15};
inline constexpr FieldDef TECH_DOCKET{"TECH_DOCKET", FieldType::String, 1210, 15};
// TECH_CASH, TECH_CHECK and TECH_CREDIT are 4-byte Decimals from 1225 to 1237.
inline constexpr FieldDef TECH_CASH{"TECH_CASH", FieldType::Decimal, 1225, 4, 7, 2};
inline constexpr FieldDef TECH_CHECK{"TECH_CHECK", FieldType::Decimal, 1229, 4, 7, 2};
inline constexpr FieldDef TECH_CREDIT{"TECH_CREDIT", FieldType::Decimal, 1233, 4, 7, 2};
inline constexpr FieldDef TECH_NOTES{"TECH_NOTES", FieldType::String, 1237, 40};
// TOTAL and TOTAL_PAYMNT share BALANCE's 5-byte shape with fifth value 9 and sixth value 2.
inline constexpr FieldDef TOTAL{"TOTAL", FieldType::Decimal, 1277, 5, 9, 2};
inline constexpr FieldDef TOTAL_PAYMNT{"TOTAL_PAYMNT", FieldType::Decimal, 1282, 5, 9, 2};
inline constexpr FieldDef TRANSMITTER{"TRANSMITTER", FieldType::String, 1287, 1};
inline constexpr FieldDef TYPE{"TYPE", FieldType::String, 1288, 20};
inline constexpr FieldDef WARRANTY{"WARRANTY", FieldType::String, 1308, 5};
// "N_05" matches CUS::ZIP. This field ends at 1313 + 5 = 1318, the record size.
inline constexpr FieldDef ZIP{"ZIP", FieldType::Picture, 1313, 5, 0, 0, "N_05"};
// BRAND then NAME. BY_NAME below lists the same two fields in reverse, and BY_BRAND1 keeps BRAND
// alone.
inline constexpr const FieldDef* BY_BRAND_PARTS[] = {&BRAND, &NAME};
inline constexpr KeyDef BY_BRAND{"BY_BRAND", BY_BRAND_PARTS, false};
inline constexpr const FieldDef* BY_PROMISED_PARTS[] = {&PROMISED};
inline constexpr KeyDef BY_PROMISED{"BY_PROMISED", BY_PROMISED_PARTS, false};
inline constexpr const FieldDef* BY_NAME_PARTS[] = {&NAME, &BRAND};
inline constexpr KeyDef BY_NAME{"BY_NAME", BY_NAME_PARTS, false};
// Three parts of 1 + 20 + 4 = 25 bytes of field data, led by PAID.
inline constexpr const FieldDef* BY_STATUS_PARTS[] = {&PAID, &STATUS, &STATUS_DATE};
inline constexpr KeyDef BY_STATUS{"BY_STATUS", BY_STATUS_PARTS, false};
inline constexpr const FieldDef* BY_CLAIM_NO_PARTS[] = {&CLAIM_NO};
inline constexpr KeyDef BY_CLAIM_NO{"BY_CLAIM_NO", BY_CLAIM_NO_PARTS, true};
inline constexpr const FieldDef* BY_MODEL_PARTS[] = {&MODEL, &NAME};
inline constexpr KeyDef BY_MODEL{"BY_MODEL", BY_MODEL_PARTS, false};
// BY_MODEL1, BY_SERIAL1, BY_DEALER1 and BY_BRAND1 are the single-part forms of keys that add NAME
// after the same field.
inline constexpr const FieldDef* BY_MODEL1_PARTS[] = {&MODEL};
inline constexpr KeyDef BY_MODEL1{"BY_MODEL1", BY_MODEL1_PARTS, false};
inline constexpr const FieldDef* BY_SERIAL_PARTS[] = {&SERIAL, &NAME};
inline constexpr KeyDef BY_SERIAL{"BY_SERIAL", BY_SERIAL_PARTS, false};
inline constexpr const FieldDef* BY_SERIAL1_PARTS[] = {&SERIAL};
inline constexpr KeyDef BY_SERIAL1{"BY_SERIAL1", BY_SERIAL1_PARTS, false};
inline constexpr const FieldDef* BY_DEALER_PARTS[] = {&DEALER, &NAME};
inline constexpr KeyDef BY_DEALER{"BY_DEALER", BY_DEALER_PARTS, false};
inline constexpr const FieldDef* BY_PAID_PARTS[] = {&PAID, &DATEREQ};
inline constexpr KeyDef BY_PAID{"BY_PAID", BY_PAID_PARTS, false};
inline constexpr const FieldDef* BY_PAID_BRAN_PARTS[] = {&PAID, &BRAND, &MODEL};
inline constexpr KeyDef BY_PAID_BRAN{"BY_PAID_BRAN", BY_PAID_BRAN_PARTS, false};
inline constexpr const FieldDef* BY_PAID_NAME_PARTS[] = {&PAID, &NAME};
inline constexpr KeyDef BY_PAID_NAME{"BY_PAID_NAME", BY_PAID_NAME_PARTS, false};
// The first part is the Group pointer, so this key takes both bytes of SERV_CALL and PAID_ before
// NAME.
inline constexpr const FieldDef* BY_SCALL_PARTS[] = {&SERVICE_CALL, &NAME};
inline constexpr KeyDef BY_SCALL{"BY_SCALL", BY_SCALL_PARTS, false};
inline constexpr const FieldDef* BY_PAID_INV_PARTS[] = {&PAID, &CLAIM_NO};
inline constexpr KeyDef BY_PAID_INV{"BY_PAID_INV", BY_PAID_INV_PARTS, false};
inline constexpr const FieldDef* BY_PAID_DLR_PARTS[] = {&PAID, &DEALER};
inline constexpr KeyDef BY_PAID_DLR{"BY_PAID_DLR", BY_PAID_DLR_PARTS, false};
inline constexpr const FieldDef* BY_DEALER1_PARTS[] = {&DEALER};
inline constexpr KeyDef BY_DEALER1{"BY_DEALER1", BY_DEALER1_PARTS, false};
inline constexpr const FieldDef* BY_BRAND1_PARTS[] = {&BRAND};
inline constexpr KeyDef BY_BRAND1{"BY_BRAND1", BY_BRAND1_PARTS, false};
inline constexpr const FieldDef* BY_ZIP_PARTS[] = {&ZIP};
inline constexpr KeyDef BY_ZIP{"BY_ZIP", BY_ZIP_PARTS, false};
inline constexpr const FieldDef* BY_PAID_MODL_PARTS[] = {&PAID, &MODEL};
inline constexpr KeyDef BY_PAID_MODL{"BY_PAID_MODL", BY_PAID_MODL_PARTS, false};
// Despite its name, this key is led by PAID, with TECH second and NAME third.
inline constexpr const FieldDef* BY_TECH_PARTS[] = {&PAID, &TECH, &NAME};
inline constexpr KeyDef BY_TECH{"BY_TECH", BY_TECH_PARTS, false};
// Names in this catalogue reach at most 12 characters, as in BY_CERTIFICA, AREA_BUSINES and
// TOTAL_PAYMNT.
inline constexpr const FieldDef* BY_CERTIFICA_PARTS[] = {&CERTIFICATE};
inline constexpr KeyDef BY_CERTIFICA{"BY_CERTIFICA", BY_CERTIFICA_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace NAR

// "INVOICE.DAT", 13-byte records.
namespace INV {
// INV has two Decimal fields and no keys: (9 + 1) / 2 = 5 bytes, then (15 + 1) / 2 = 8 bytes, for
// 13 in all. Both pass 0 as the sixth value.
inline constexpr FieldDef LAST_INVOICE{"LAST_INVOICE", FieldType::Decimal, 0, 5, 9, 0};
inline constexpr FieldDef LAST_CERT{"LAST_CERT", FieldType::Decimal, 5, 8, 15, 0};
extern const FileDef DEF;  // the file's definition
}  // namespace INV

// "ORDERS.DAT", 171-byte records.
namespace ORD {
inline constexpr FieldDef VENDOR{"VENDOR", FieldType::String, 0, 20};
// "N10" matches width 10. This is the only part of BY_PO_NO, ORD's one key passing true.
inline constexpr FieldDef PO_NO{"PO_NO", FieldType::Picture, 20, 10, 0, 0, "N10"};
inline constexpr FieldDef DATE03{"DATE03", FieldType::Long, 30, 4};
// FIELD04 is "N3", width 3, from 34 to 37. The FIELDnn and DATEnn names are used as they stand.
inline constexpr FieldDef FIELD04{"FIELD04", FieldType::Picture, 34, 3, 0, 0, "N3"};
inline constexpr FieldDef FIELD05{"FIELD05", FieldType::String, 37, 15};
inline constexpr FieldDef FIELD06{"FIELD06", FieldType::Decimal, 52, 4, 7, 2};
inline constexpr FieldDef FIELD07{"FIELD07", FieldType::String, 56, 25};
inline constexpr FieldDef FIELD08{"FIELD08", FieldType::String, 81, 10};
inline constexpr FieldDef FIELD09{"FIELD09", FieldType::Decimal, 91, 4, 7, 2};
inline constexpr FieldDef FIELD10{"FIELD10", FieldType::Decimal, 95, 4, 7, 2};
inline constexpr FieldDef FIELD11{"FIELD11", FieldType::String, 99, 15};
inline constexpr FieldDef FIELD12{"FIELD12", FieldType::String, 114, 15};
inline constexpr FieldDef FIELD13{"FIELD13", FieldType::String, 129, 1};
inline constexpr FieldDef FIELD14{"FIELD14", FieldType::Decimal, 130, 4, 7, 2};
// A 3-byte Decimal with fifth value 5 and sixth value 2, since (5 + 1) / 2 = 3.
inline constexpr FieldDef FIELD15{"FIELD15", FieldType::Decimal, 134, 3, 5, 2};
inline constexpr FieldDef DATE16{"DATE16", FieldType::Long, 137, 4};
inline constexpr FieldDef FIELD17{"FIELD17", FieldType::String, 141, 15};
inline constexpr FieldDef FIELD18{"FIELD18", FieldType::String, 156, 15};
// DATE03 is the last part of BY_VENDOR, BY_FIELD07 and BY_FIELD05, and the only part of BY_DATE.
inline constexpr const FieldDef* BY_VENDOR_PARTS[] = {&VENDOR, &DATE03};
inline constexpr KeyDef BY_VENDOR{"BY_VENDOR", BY_VENDOR_PARTS, false};
inline constexpr const FieldDef* BY_PO_NO_PARTS[] = {&PO_NO};
inline constexpr KeyDef BY_PO_NO{"BY_PO_NO", BY_PO_NO_PARTS, true};
inline constexpr const FieldDef* BY_DATE_PARTS[] = {&DATE03};
inline constexpr KeyDef BY_DATE{"BY_DATE", BY_DATE_PARTS, false};
inline constexpr const FieldDef* BY_FIELD07_PARTS[] = {&FIELD07, &DATE03};
inline constexpr KeyDef BY_FIELD07{"BY_FIELD07", BY_FIELD07_PARTS, false};
inline constexpr const FieldDef* BY_FIELD05_PARTS[] = {&FIELD05, &DATE03};
inline constexpr KeyDef BY_FIELD05{"BY_FIELD05", BY_FIELD05_PARTS, false};
// VENDOR then the 15-byte FIELD11 at 99, 20 + 15 = 35 bytes of field data.
inline constexpr const FieldDef* BY_VEND_F11_PARTS[] = {&VENDOR, &FIELD11};
inline constexpr KeyDef BY_VEND_F11{"BY_VEND_F11", BY_VEND_F11_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace ORD

// "WARDATA.DAT", 420-byte records.
namespace WRD {
inline constexpr FieldDef FIELD01{"FIELD01", FieldType::String, 0, 15};
// This is a 4-byte Decimal at 15, between the two 15-byte Strings FIELD01 and BRAND.
inline constexpr FieldDef FIELD02{"FIELD02", FieldType::Decimal, 15, 4, 7, 2};
inline constexpr FieldDef BRAND{"BRAND", FieldType::String, 19, 15};
inline constexpr FieldDef CONTRACT_NO{"CONTRACT_NO", FieldType::String, 34, 15};
inline constexpr FieldDef FIELD05{"FIELD05", FieldType::String, 49, 30};
inline constexpr FieldDef ORIG_COST{"ORIG_COST", FieldType::Decimal, 79, 4, 7, 2};
inline constexpr FieldDef CUSTOMER{"CUSTOMER", FieldType::String, 83, 25};
// DATE08, DATE09, DATE10, EXPIRES and DATE12 are five consecutive 4-byte Longs from 108 to 128.
inline constexpr FieldDef DATE08{"DATE08", FieldType::Long, 108, 4};
inline constexpr FieldDef DATE09{"DATE09", FieldType::Long, 112, 4};
inline constexpr FieldDef DATE10{"DATE10", FieldType::Long, 116, 4};
inline constexpr FieldDef EXPIRES{"EXPIRES", FieldType::Long, 120, 4};
inline constexpr FieldDef DATE12{"DATE12", FieldType::Long, 124, 4};
inline constexpr FieldDef FIELD13{"FIELD13", FieldType::String, 128, 30};
inline constexpr FieldDef FIELD14{"FIELD14", FieldType::String, 158, 30};
inline constexpr FieldDef FIELD15{"FIELD15", FieldType::String, 188, 30};
inline constexpr FieldDef FIELD16{"FIELD16", FieldType::String, 218, 30};
inline constexpr FieldDef MODEL{"MODEL", FieldType::String, 248, 15};
inline constexpr FieldDef FIELD18{"FIELD18", FieldType::Decimal, 263, 4, 7, 2};
// This is a 13-byte "(###)###-####", the same picture as BRA::PHONE and the VEN phones.
inline constexpr FieldDef PHONE{"PHONE", FieldType::Picture, 267, 13, 0, 0, "(###)###-####"};
inline constexpr FieldDef RENEWAL_FEE{"RENEWAL_FEE", FieldType::Decimal, 280, 4, 7, 2};
inline constexpr FieldDef SERIAL{"SERIAL", FieldType::String, 284, 15};
inline constexpr FieldDef FIELD22{"FIELD22", FieldType::String, 299, 20};
inline constexpr FieldDef FIELD23{"FIELD23", FieldType::String, 319, 60};
// "N3" matches width 3 at 379 to 382.
inline constexpr FieldDef PERIOD{"PERIOD", FieldType::Picture, 379, 3, 0, 0, "N3"};
inline constexpr FieldDef TYPE{"TYPE", FieldType::String, 382, 25};
inline constexpr FieldDef COVERAGE{"COVERAGE", FieldType::String, 407, 8};
// EXTENT ends at 415 + 5 = 420, the record size.
inline constexpr FieldDef EXTENT{"EXTENT", FieldType::String, 415, 5};
inline constexpr const FieldDef* BY_SERIAL_PARTS[] = {&SERIAL};
inline constexpr KeyDef BY_SERIAL{"BY_SERIAL", BY_SERIAL_PARTS, false};
// CUSTOMER then DATE08, 25 + 4 bytes of field data.
inline constexpr const FieldDef* BY_CUSTOMER_PARTS[] = {&CUSTOMER, &DATE08};
inline constexpr KeyDef BY_CUSTOMER{"BY_CUSTOMER", BY_CUSTOMER_PARTS, false};
inline constexpr const FieldDef* BY_CONTRACT_PARTS[] = {&CONTRACT_NO};
// This is WRD's only key passing true, a single part on the 15-byte CONTRACT_NO.
inline constexpr KeyDef BY_CONTRACT{"BY_CONTRACT", BY_CONTRACT_PARTS, true};
inline constexpr const FieldDef* BY_EXPIRES_PARTS[] = {&EXPIRES};
inline constexpr KeyDef BY_EXPIRES{"BY_EXPIRES", BY_EXPIRES_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace WRD

// "CITIES.DAT", 27-byte records.
namespace CIT {
inline constexpr FieldDef CITY{"CITY", FieldType::String, 0, 20};
// "N05" keeps a leading zero where CUS::ZIP writes "N_05". Both are width 5.
inline constexpr FieldDef ZIP{"ZIP", FieldType::Picture, 20, 5, 0, 0, "N05"};
inline constexpr FieldDef STATE{"STATE", FieldType::String, 25, 2};
inline constexpr const FieldDef* BY_ZIP_PARTS[] = {&ZIP};
// This key passes true. BY_CITY below passes false.
inline constexpr KeyDef BY_ZIP{"BY_ZIP", BY_ZIP_PARTS, true};
// CITY then STATE. The parts appear in their stored order, 0 and 25.
inline constexpr const FieldDef* BY_CITY_PARTS[] = {&CITY, &STATE};
inline constexpr KeyDef BY_CITY{"BY_CITY", BY_CITY_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace CIT

// "REPCODE.DAT", 138-byte records.
namespace REP {
inline constexpr FieldDef REPCODE{"REPCODE", FieldType::String, 0, 4};
inline constexpr FieldDef DESCRIPTION{"DESCRIPTION", FieldType::String, 4, 40};
inline constexpr FieldDef SYMCODE{"SYMCODE", FieldType::String, 44, 4};
inline constexpr FieldDef SYM_DESCRIP{"SYM_DESCRIP", FieldType::String, 48, 40};
inline constexpr FieldDef TECHNICIAN{"TECHNICIAN", FieldType::String, 88, 15};
inline constexpr FieldDef TECH_PHONE{"TECH_PHONE", FieldType::String, 103, 15};
inline constexpr FieldDef STATUS{"STATUS", FieldType::String, 118, 20};
inline constexpr const FieldDef* BY_REPCODE_PARTS[] = {&REPCODE};
// Only REP's keys pass a fourth value, and all six pass true. Keys elsewhere leave it to its
// default. Four REP keys pass true as the third value, and BY_DESCRIPT and BY_SYM_DESCR pass
// false.
inline constexpr KeyDef BY_REPCODE{"BY_REPCODE", BY_REPCODE_PARTS, true, true};
inline constexpr const FieldDef* BY_DESCRIPT_PARTS[] = {&DESCRIPTION};
// This is a single part on the 40-byte DESCRIPTION at 4, with false as the third value.
inline constexpr KeyDef BY_DESCRIPT{"BY_DESCRIPT", BY_DESCRIPT_PARTS, false, true};
inline constexpr const FieldDef* BY_SYMCODE_PARTS[] = {&SYMCODE};
inline constexpr KeyDef BY_SYMCODE{"BY_SYMCODE", BY_SYMCODE_PARTS, true, true};
inline constexpr const FieldDef* BY_SYM_DESCR_PARTS[] = {&SYM_DESCRIP};
// This is a single part on the 40-byte SYM_DESCRIP at 48, with false as the third value.
inline constexpr KeyDef BY_SYM_DESCR{"BY_SYM_DESCR", BY_SYM_DESCR_PARTS, false, true};
inline constexpr const FieldDef* BY_STATUS_PARTS[] = {&STATUS};
// This is a single part on STATUS, 20 bytes at 118, which ends the record.
inline constexpr KeyDef BY_STATUS{"BY_STATUS", BY_STATUS_PARTS, true, true};
inline constexpr const FieldDef* BY_TECH_PARTS[] = {&TECHNICIAN};
// This is a single part on TECHNICIAN, 15 bytes at 88.
inline constexpr KeyDef BY_TECH{"BY_TECH", BY_TECH_PARTS, true, true};
extern const FileDef DEF;  // the file's definition
}  // namespace REP

// "TAX.DAT", 7-byte records.
namespace TAX {
// The one field fills the whole 7-byte record, with the same layout as SET::TAX_PCT.
inline constexpr FieldDef TAX_PCT{"TAX_PCT", FieldType::Picture, 0, 7, 0, 5, "N7.5"};
inline constexpr const FieldDef* BY_PCT_PARTS[] = {&TAX_PCT};
// The key's only part is the whole record.
inline constexpr KeyDef BY_PCT{"BY_PCT", BY_PCT_PARTS, true};
extern const FileDef DEF;  // the file's definition
}  // namespace TAX

// "TYPE.DAT", 25-byte records.
namespace TYP {
// TYPE fills the whole 25-byte record, and its key has this field as its only part.
inline constexpr FieldDef TYPE{"TYPE", FieldType::String, 0, 25};
inline constexpr const FieldDef* BY_TYPE_PARTS[] = {&TYPE};
inline constexpr KeyDef BY_TYPE{"BY_TYPE", BY_TYPE_PARTS, true};
extern const FileDef DEF;  // the file's definition
}  // namespace TYP

// "VENDORS.DAT", 232-byte records.
namespace VEN {
inline constexpr FieldDef VENDOR{"VENDOR", FieldType::String, 0, 20};
inline constexpr FieldDef ADDRESS{"ADDRESS", FieldType::String, 20, 20};
inline constexpr FieldDef ADDRESS2{"ADDRESS2", FieldType::String, 40, 20};
inline constexpr FieldDef CITY{"CITY", FieldType::String, 60, 30};
// PHONE, PHONE_2 and FAX are three 13-byte Pictures from 90 to 129.
inline constexpr FieldDef PHONE{"PHONE", FieldType::Picture, 90, 13, 0, 0, "(###)###-####"};
inline constexpr FieldDef PHONE_2{"PHONE_2", FieldType::Picture, 103, 13, 0, 0, "(###)###-####"};
inline constexpr FieldDef FAX{"FAX", FieldType::Picture, 116, 13, 0, 0, "(###)###-####"};
inline constexpr FieldDef ACCOUNT_NO{"ACCOUNT_NO", FieldType::String, 129, 12};
inline constexpr FieldDef NOTES{"NOTES", FieldType::String, 141, 70};
// VENDOR_YN is a 1-byte String at 211. It leads BY_VENDOR although it is stored near the record's
// end.
inline constexpr FieldDef VENDOR_YN{"VENDOR_YN", FieldType::String, 211, 1};
inline constexpr FieldDef DESCRIPTION{"DESCRIPTION", FieldType::String, 212, 20};
inline constexpr const FieldDef* BY_VENDOR_PARTS[] = {&VENDOR_YN, &VENDOR};
// VENDOR_YN then VENDOR, with true as the third value. BY_NAME uses VENDOR alone with false.
inline constexpr KeyDef BY_VENDOR{"BY_VENDOR", BY_VENDOR_PARTS, true};
inline constexpr const FieldDef* BY_NAME_PARTS[] = {&VENDOR};
inline constexpr KeyDef BY_NAME{"BY_NAME", BY_NAME_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace VEN

// "PARTS.DAT", 45-byte records.
namespace PAR {
inline constexpr FieldDef PARTNO{"PARTNO", FieldType::String, 0, 15};
inline constexpr FieldDef DESCRIPTION{"DESCRIPTION", FieldType::String, 15, 15};
// PRICE, EACH and DUD are 4-byte Decimals with fifth value 7 and sixth value 2. PERCENT sits
// between EACH and DUD.
inline constexpr FieldDef PRICE{"PRICE", FieldType::Decimal, 30, 4, 7, 2};
inline constexpr FieldDef EACH{"EACH", FieldType::Decimal, 34, 4, 7, 2};
// A 2-byte Decimal with fifth value 3, the same shape as SET::PARTPCT.
inline constexpr FieldDef PERCENT{"PERCENT", FieldType::Decimal, 38, 2, 3, 0};
inline constexpr FieldDef DUD{"DUD", FieldType::Decimal, 40, 4, 7, 2};
// TAXABLE ends at 44 + 1 = 45, the record size.
inline constexpr FieldDef TAXABLE{"TAXABLE", FieldType::String, 44, 1};
inline constexpr const FieldDef* BY_PART_NO_PARTS[] = {&PARTNO};
inline constexpr KeyDef BY_PART_NO{"BY_PART_NO", BY_PART_NO_PARTS, true};
// The parts are DESCRIPTION (stored at 15) first and PARTNO (stored at 0) second, so this key's
// order differs from stored order.
inline constexpr const FieldDef* BY_DESCRIPT_PARTS[] = {&DESCRIPTION, &PARTNO};
inline constexpr KeyDef BY_DESCRIPT{"BY_DESCRIPT", BY_DESCRIPT_PARTS, false};
extern const FileDef DEF;  // the file's definition
}  // namespace PAR

// Every file of the catalogue, in alphabetical order of file name.
std::span<const FileDef* const> all_files();
// The file named `name` ("payments.dat" or "PAYMENTS"), or nullptr.
const FileDef* find_file(std::string_view name);

}  // namespace brax

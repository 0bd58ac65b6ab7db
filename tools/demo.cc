// The demo shop: every data file of the three programs, filled with a small,
// linked, believable shop so that every screen and report has something to
// show. Dates are placed around today (BRAXEN_TODAY=YYYY-MM-DD or the clock),
// so contracts fall due, invoices are open and deposits are recent.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "record/catalogue.h"
#include "record/shared_dir.h"
#include "tools/dataops.h"

namespace brax {

namespace {

// Name parts for the 32 demo customers, sixteen of each; the customer loop combines one last name
// and one first name.
const char* const kFirst[] = {"JOHN", "MARY", "ROBERT", "LINDA", "JAMES", "SUSAN", "DAVID", "KAREN",
                              "PAUL", "NANCY", "MARK", "BETTY", "GEORGE", "HELEN", "STEVEN", "DONNA"};
const char* const kLast[] = {"ABBOTT", "BAKER", "CARTER", "DIAZ", "EVANS", "FISHER", "GRANT", "HUGHES",
                             "IRWIN", "JENSEN", "KOWALSKI", "LARSEN", "MORENO", "NAGY", "OWENS", "PRICE"};
const char* const kStreets[] = {"MAPLE AVE", "OAK ST", "MAIN ST", "ELM DR", "LAKE RD", "HILL ST", "PINE CT"};
struct City {
  const char* name;
  const char* st;
  int zip;
};
// Customers, vendors and brands take cities by index modulo 12. The zip is an int, so a zip with a
// leading zero, such as SALEM's, is written as 1970.
const City kCities[] = {{"SPRINGFIELD", "IL", 62701}, {"SPRINGFIELD", "MO", 65801}, {"RIVERTON", "WY", 82501},
                        {"FAIRVIEW", "OR", 97024},    {"GREENVILLE", "SC", 29601},  {"MADISON", "WI", 53703},
                        {"CLINTON", "IA", 52732},     {"FRANKLIN", "TN", 37064},    {"SALEM", "MA", 1970},
                        {"GEORGETOWN", "TX", 78626},  {"ASHLAND", "OH", 44805},     {"BURLINGTON", "VT", 5401}};
// Six brands. Their first two letters start the model and part numbers built below, so ZENLAR and
// 4100 give part ZE-4100.
const char* const kBrands[] = {"ZENLAR", "QUASTRO", "MOVELTA", "PIRANEX", "SORBIC", "TALVEN"};
const char* const kTypes[] = {"COLOR TV", "VCR", "STEREO RECEIVER", "MICROWAVE OVEN", "CAMCORDER", "CD PLAYER",
                              "PROJECTION TV"};
const char* const kDealers[] = {"CIRCUIT WORLD", "MAIN ST APPLIANCE", "VIDEO CITY", "SOUND SHACK",
                                "HOME ELECTRONICS", "BARGAIN BARN"};
// Service orders cycle through these four technicians by i % 4, and each one also gets a REP
// record with a phone number.
const char* const kTechs[] = {"AL", "BOB", "CARLOS", "DEE"};
// Service orders take kStatus[i % 6], and the setup record's default status is the first entry.
const char* const kStatus[] = {"IN SHOP", "WAITING PARTS", "ESTIMATE SENT", "READY", "ON BENCH", "CALL CUSTOMER"};
struct Code {
  const char* code;
  const char* text;
};
// Repair codes and complaint codes go into the same REP file under different fields; service
// orders take entry i % 6 of each.
const Code kRepairs[] = {{"R01", "REPLACED FLYBACK TRANSFORMER"}, {"R02", "RESOLDERED COLD JOINTS"},
                         {"R03", "REPLACED HEAD DRUM"},           {"R04", "ALIGNED TAPE PATH"},
                         {"R05", "REPLACED POWER SUPPLY"},        {"R06", "CLEANED AND ADJUSTED"}};
const Code kComplaints[] = {{"C01", "NO PICTURE, SOUND OK"}, {"C02", "NO POWER"}, {"C03", "EATS TAPES"},
                            {"C04", "INTERMITTENT SOUND"},  {"C05", "WILL NOT EJECT"}, {"C06", "LINES IN PICTURE"}};

// Holds the store that every File writes through, and a seeded generator; the fixed seed makes
// every run produce the same shop.
struct Shop {
  explicit Shop(const std::string& dir) : store(dir) {}
  Store store;
  std::mt19937 rng{19951212};
  // A value in [0, n); n must not be zero.
  uint32_t pick(uint32_t n) { return uint32_t(rng() % n); }
  // Cents in [0, max_cents), so money(9000) gives 0 to 8999, at most 89.99; max_cents must be
  // positive.
  int64_t money(int64_t max_cents) { return int64_t(rng() % uint64_t(max_cents)); }
};

// Copies the help file into the shop, made like every file of the shop.
bool copy_help_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  // Reads the whole source into memory, then writes it from offset 0 into the truncated target; a
  // source that cannot be read or a target that cannot be opened gives false.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int fd = open_station_file(to, O_WRONLY | O_TRUNC);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text.data(), text.size(), 0).ok();
  // errno is saved across close() so that a caller reporting strerror(errno) sees the write's
  // failure rather than close's.
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

// Appends the current record of f. On failure it names the file and the store's error in msg, and
// the caller then stops with 1.
bool add(File& f, std::string& msg) {
  if (f.add().ok()) return true;
  msg += std::string("cannot add to ") + f.def().file_name + ": " + f.store().error() + "\n";
  return false;
}

}  // namespace

// Builds every file of all_files() in dir and returns 0, or returns 1 with the reason appended to
// msg. The order is setup and reference files first, then customers and their sets, parts orders
// and contracts, service orders, and last the payments that refer to paid service orders.
int make_demo_shop(const std::string& dir, const std::string& help_file, std::string& msg) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    msg += "cannot make " + dir + ": " + ec.message() + "\n";
    return 1;
  }
  // Refuses to run if any catalogue file is already in dir, so an existing shop is never
  // overwritten or mixed with demo records.
  for (const FileDef* d : all_files())
    if (fs::exists(fs::path(dir) / d->file_name)) {
      msg += dir + " already holds " + d->file_name + "; give an empty or new directory\n";
      return 1;
    }
  Shop shop(dir);
  // Writes are not synced one by one while the shop is built; every file is flushed at the end
  // instead.
  shop.store.sync_writes = false;
  // Owns every File opened below. Each unique_ptr keeps its File at a fixed address as the vector
  // grows, so the raw pointers handed out stay valid through the final flush loop.
  std::vector<std::unique_ptr<File>> files;
  // Creates and opens one file. On failure it reports the error and returns nullptr, and the
  // caller returns 1; the File stays in files either way.
  auto open = [&](const FileDef& d) -> File* {
    files.push_back(std::make_unique<File>(shop.store, d));
    File& f = *files.back();
    if (!f.create().ok() || !f.open().ok()) {
      msg += std::string("cannot create ") + d.file_name + ": " + shop.store.error() + "\n";
      return nullptr;
    }
    return &f;
  };
  // Every date is a day number relative to today, so day(-30) is thirty days ago.
  const int32_t today = today_day_number();
  auto day = [&](int offset) { return today + offset; };

  // Shop setup: company, bank, printer codes, a blank PELVORAN password.
  File* set = open(SET::DEF);
  if (!set) return 1;
  {
    // Each file has one record buffer, rec: clear it, set its fields, then add() appends it. The
    // setup file gets exactly this one record.
    Record& r = set->rec;
    r.clear();
    r.set_text(SET::COMPANY, "BRAXEN TV & VIDEO SERVICE");
    r.set_text(SET::ADDRESS, "1412 MAIN STREET");
    r.set_text(SET::CITY_STA_ZIP, "SPRINGFIELD, IL 62701");
    r.set_text(SET::PHONE, "(217) 555-0142");
    r.set_text(SET::FAX, "(217)555-0143");
    (void)r.set_number(SET::TAX_PCT, 6250);  // 0.06250
    r.set_text(SET::AREACODE, "(217)");
    (void)r.set_number(SET::PARTPCT, 40);
    (void)r.set_number(SET::ZIPCODE, 62701);
    r.set_text(SET::TAX_LABOR, "N");
    r.set_text(SET::TAX_OTHER, "Y");
    r.set_text(SET::TAX_FREIGHT, "N");
    r.set_text(SET::TAX_SCALL, "N");
    r.set_text(SET::TAX_PUDEL, "N");
    r.set_text(SET::TAX_SAFE, "Y");
    r.set_text(SET::EXTRAFIELD1, "PU/DEL");
    r.set_text(SET::EXTRAFIELD2, "SAFETY");
    (void)r.set_number(SET::SAFETY, 500);
    r.set_text(SET::SAFETYCERT, "Y");
    r.set_text(SET::PRINT_PRICE, "Y");
    r.set_text(SET::PRINT_INV_NO, "Y");
    r.set_text(SET::PRINT_ADV, "2");
    r.set_text(SET::NESDA_ADV, "1");
    r.set_text(SET::YOUR_BANK, "FIRST PRAIRIE BANK");
    r.set_text(SET::BANK_CITY, "SPRINGFIELD, IL");
    r.set_text(SET::BANK_ACCOUNT, "0042-771903");
    r.set_text(SET::NUMBER_LABEL, "2");
    r.set_text(SET::STATUS, "IN SHOP");
    r.set_text(SET::PART_STATUS, "WAITING PARTS");
    r.set_text(SET::TECH, "AL");
    r.set_text(SET::CRED_CARDS, "VISA, MASTERCARD, DISCOVER");
    // Printer control strings are stored as raw control bytes.
    r.set_text(SET::CPI_5_BEGIN, "\x1BW1");
    r.set_text(SET::CPI_5_END, "\x1BW0");
    r.set_text(SET::CPI_10, "\x12");
    r.set_text(SET::CPI_17, "\x0F");
    r.set_text(SET::INVLINE1, "ALL WORK GUARANTEED 90 DAYS PARTS AND LABOR.");
    r.set_text(SET::INVLINE2, "NOT RESPONSIBLE FOR SETS LEFT OVER 30 DAYS.");
    r.set_text(SET::PCARD1, "YOUR SET IS READY FOR PICKUP.");
    r.set_text(SET::PCARD2, "SHOP HOURS: MON-FRI 9-6, SAT 9-1.");
    r.memo() =
        "THIS EXTENDED SERVICE CONTRACT COVERS PARTS AND LABOR FOR THE SET NAMED ABOVE\n"
        "FOR THE PERIOD SHOWN, EXCEPT DAMAGE BY ACCIDENT, MISUSE, LIGHTNING OR POWER\n"
        "SURGES. BRING THIS CERTIFICATE WITH THE SET.";
    if (!add(*set, msg)) return 1;
  }

  // Numbering: the last invoice and certificate numbers handed out.
  File* inv = open(INV::DEF);
  if (!inv) return 1;
  // The numbering file holds a single record. LAST_CERT equals the highest contract number made
  // below, 2019 + 11.
  inv->rec.clear();
  (void)inv->rec.set_number(INV::LAST_INVOICE, 10460);
  (void)inv->rec.set_number(INV::LAST_CERT, 2030);
  if (!add(*inv, msg)) return 1;

  // Reference files.
  File* cit = open(CIT::DEF);
  if (!cit) return 1;
  // Twelve city records; the addresses built below use the same table, so each address's city,
  // state and zip can be found here.
  for (const City& c : kCities) {
    cit->rec.clear();
    cit->rec.set_text(CIT::CITY, c.name);
    cit->rec.set_text(CIT::STATE, c.st);
    (void)cit->rec.set_number(CIT::ZIP, c.zip);
    if (!add(*cit, msg)) return 1;
  }
  File* rep = open(REP::DEF);
  if (!rep) return 1;
  for (const Code& c : kRepairs) {
    rep->rec.clear();
    rep->rec.set_text(REP::REPCODE, c.code);
    rep->rec.set_text(REP::DESCRIPTION, c.text);
    if (!add(*rep, msg)) return 1;
  }
  // Complaint codes share the REP file with the repair codes but fill SYMCODE and SYM_DESCRIP
  // instead.
  for (const Code& c : kComplaints) {
    rep->rec.clear();
    rep->rec.set_text(REP::SYMCODE, c.code);
    rep->rec.set_text(REP::SYM_DESCRIP, c.text);
    if (!add(*rep, msg)) return 1;
  }
  for (const char* t : kTechs) {
    rep->rec.clear();
    rep->rec.set_text(REP::TECHNICIAN, t);
    // The phone number comes from the first letter of the name. AL gives 10 + 65 % 80 = 75, so
    // 555-0175; BOB, CARLOS and DEE give 0176 to 0178.
    rep->rec.set_text(REP::TECH_PHONE, std::string("555-01") + std::to_string(10 + (t[0] % 80)));
    if (!add(*rep, msg)) return 1;
  }
  for (const char* s : kStatus) {
    rep->rec.clear();
    rep->rec.set_text(REP::STATUS, s);
    if (!add(*rep, msg)) return 1;
  }
  File* tax = open(TAX::DEF);
  if (!tax) return 1;
  // Rates use the same scale as the setup's TAX_PCT, so 6250 is the setup's own rate.
  for (int pct : {5000, 6250, 7500, 8250}) {
    tax->rec.clear();
    (void)tax->rec.set_number(TAX::TAX_PCT, pct);
    if (!add(*tax, msg)) return 1;
  }
  File* typ = open(TYP::DEF);
  if (!typ) return 1;
  for (const char* t : kTypes) {
    typ->rec.clear();
    typ->rec.set_text(TYP::TYPE, t);
    if (!add(*typ, msg)) return 1;
  }
  File* ven = open(VEN::DEF);
  if (!ven) return 1;
  {
    const char* names[] = {"MCM ELECTRONICS", "PARTS EXPRESS", "ZENLAR PARTS DEPT", "QUASTRO SERVICE",
                           "TRI-STATE SUPPLY", "FEDERAL EXPRESS", "CITY WATER DEPT", "ACE HARDWARE"};
    // Eight vendors; the first two are the ones the parts orders name.
    for (int i = 0; i < 8; ++i) {
      Record& r = ven->rec;
      r.clear();
      r.set_text(VEN::VENDOR, names[i]);
      r.set_text(VEN::ADDRESS, std::to_string(100 + 37 * i) + " " + kStreets[i % 7]);
      r.set_text(VEN::CITY, std::string(kCities[i % 12].name) + ", " + kCities[i % 12].st);
      // Phone digits for vendor i end in 1000 + 111 * i, so vendor 1 ends in 1111.
      r.set_text(VEN::PHONE, apply_pattern("(###)###-####", "800555" + std::to_string(1000 + i * 111)));
      r.set_text(VEN::FAX, apply_pattern("(###)###-####", "800556" + std::to_string(1000 + i * 111)));
      // Even-numbered vendors get a second phone, labelled ORDER DESK.
      if (i % 2 == 0) {
        r.set_text(VEN::PHONE_2, apply_pattern("(###)###-####", "217555" + std::to_string(2000 + i)));
        r.set_text(VEN::DESCRIPTION, "ORDER DESK");
      }
      // The first five vendors have notes and are marked Y; the other three are N.
      r.set_text(VEN::NOTES, i < 5 ? "ACCOUNT IN GOOD STANDING, NET 30" : "");
      r.set_text(VEN::VENDOR_YN, i < 5 ? "Y" : "N");
      if (!add(*ven, msg)) return 1;
    }
  }
  File* par = open(PAR::DEF);
  if (!par) return 1;
  {
    const char* parts[] = {"FLYBACK XFMR", "HEAD DRUM", "PINCH ROLLER", "IDLER TIRE", "POWER SUPPLY", "REMOTE CONTROL",
                           "FUSE 2A", "BELT KIT", "LASER ASSY", "TUNER MODULE", "CRT SOCKET", "DEFLECTION IC"};
    for (int i = 0; i < 12; ++i) {
      Record& r = par->rec;
      r.clear();
      // Part numbers such as ZE-4100 and QU-4117 take a brand prefix by i % 6 and the number 4100
      // + 17 * i. The parts orders below build the same numbers for parts 0 to 9.
      r.set_text(PAR::PARTNO, std::string(kBrands[i % 6]).substr(0, 2) + "-" + std::to_string(4100 + i * 17));
      r.set_text(PAR::DESCRIPTION, parts[i]);
      // Cost runs from 150 to 9149 cents. For the price each, a cost of 1000 gives (200000 + 60) /
      // 120 = 1667, so 16.67 for 10.00 at a 40% margin.
      const int64_t cost = 150 + shop.money(9000);
      (void)r.set_number(PAR::PRICE, cost);
      (void)r.set_number(PAR::PERCENT, 40);
      // The price each as the parts form computes it from cost and markup
      // (a margin on the price: cost / 0.60, to the nearest cent), so that
      // opening a part and leaving it as it is changes nothing.
      (void)r.set_number(PAR::EACH, (cost * 100 * 2 + 60) / 120);
      (void)r.set_number(PAR::DUD, i % 3 == 0 ? cost / 4 : 0);
      // Parts 3, 7 and 11 are not taxable; parts 0, 3, 6 and 9 also get a dud value of a quarter
      // of their cost.
      r.set_text(PAR::TAXABLE, i % 4 == 3 ? "N" : "Y");
      if (!add(*par, msg)) return 1;
    }
  }

  // Dealers and brands with their labour-rate grids.
  File* dea = open(DEA::DEF);
  if (!dea) return 1;
  // Six dealers; each address is only a city name from the table.
  for (int i = 0; i < 6; ++i) {
    dea->rec.clear();
    dea->rec.set_text(DEA::DEALER, kDealers[i]);
    dea->rec.set_text(DEA::DLRADDRESS, kCities[i].name);
    if (!add(*dea, msg)) return 1;
  }
  File* bra = open(BRA::DEF);
  if (!bra) return 1;
  for (int i = 0; i < 6; ++i) {
    Record& r = bra->rec;
    r.clear();
    r.set_text(BRA::BRAND, kBrands[i]);
    r.set_text(BRA::SERVCENTERNO, "SC-" + std::to_string(77100 + i * 13));
    r.set_text(BRA::PHONE, apply_pattern("(###)###-####", "800555" + std::to_string(3000 + i * 7)));
    r.set_text(BRA::ADDRESS1, std::string(kBrands[i]) + " WARRANTY CLAIMS");
    r.set_text(BRA::ADDRESS2, "PO BOX " + std::to_string(4400 + i * 31));
    r.set_text(BRA::ADDRESS3, std::string(kCities[(i + 3) % 12].name) + ", " + kCities[(i + 3) % 12].st);
    // Brands get 4, 5 or 6 rate lines (4 + i % 3), so BRA::RATES must hold at least six entries.
    const int entries = 4 + i % 3;
    for (int e = 0; e < entries; ++e) {
      r.set_text(*BRA::RATES[e].category, kTypes[(e + i) % 7]);
      const int64_t base = 2500 + 500 * e + 250 * i;
      (void)r.set_number(*BRA::RATES[e].minor, base);
      (void)r.set_number(*BRA::RATES[e].inter, base * 3 / 2);
      (void)r.set_number(*BRA::RATES[e].major, base * 2);
    }
    if (!add(*bra, msg)) return 1;
  }

  // Customers and their sets.
  File* cus = open(CUS::DEF);
  File* mod = open(MOD::DEF);
  if (!cus || !mod) return 1;
  // Customer names in the order they were added; contracts and service orders pick customers from
  // this list by index.
  std::vector<std::string> customers;
  for (int i = 0; i < 32; ++i) {
    // Last names repeat every 16 and first names go by (5i + i/16) % 16. Customers i and i + 16
    // share a last name but get different first names (0 gives ABBOTT, JOHN; 16 gives ABBOTT,
    // MARY), so all 32 names differ.
    const std::string name = std::string(kLast[i % 16]) + ", " + kFirst[(i * 5 + i / 16) % 16];
    customers.push_back(name);
    const City& c = kCities[i % 12];
    Record& r = cus->rec;
    r.clear();
    r.set_text(CUS::CUSTOMER, name);
    r.set_text(CUS::ADDRESS, std::to_string(10 + i * 23) + " " + kStreets[i % 7]);
    r.set_text(CUS::CITY, c.name);
    r.set_text(CUS::ST, c.st);
    (void)r.set_number(CUS::ZIP, c.zip);
    r.set_text(CUS::AREA_PHONE, "(217)");
    // Home phone digits are 555 followed by 1000 + 37 * i; the service orders build the same
    // digits for this customer's phone.
    r.set_text(CUS::PHONE, apply_pattern("###-####", "555" + std::to_string(1000 + i * 37)));
    // Every third customer also has a work phone with an extension.
    if (i % 3 == 0) {
      r.set_text(CUS::AREA_BUSINES, "(217)");
      r.set_text(CUS::WORK_PHONE, apply_pattern("###-#### EXT ####", "555" + std::to_string(6000 + i) + "0" + std::to_string(10 + i)));
      r.set_text(CUS::WORK_DESCR, "ASK FOR DESK");
    }
    r.set_text(CUS::PHONE_DESCR, i % 4 == 0 ? "EVENINGS ONLY" : "");
    if (!add(*cus, msg)) return 1;
    // Each customer owns 1 to 3 sets (1 + i % 3). Set 0 of customer i has serial 440000 + 101 * i,
    // which the contracts and service orders reuse.
    for (int s = 0; s < 1 + i % 3; ++s) {
      Record& m = mod->rec;
      m.clear();
      m.set_text(MOD::CUSTOMER, name);
      m.set_text(MOD::BRAND, kBrands[(i + s) % 6]);
      m.set_text(MOD::MODEL, std::string(kBrands[(i + s) % 6]).substr(0, 2) + std::to_string(1000 + (i * 7 + s) % 90));
      m.set_text(MOD::SERIAL, std::to_string(440000 + i * 101 + s) + "K");
      m.set_text(MOD::TYPE, kTypes[(i + s) % 7]);
      // Sets were bought 400 days ago or earlier, 30 days more for each customer, and were last in
      // within the past 80 days.
      m.set_long(MOD::PURCHASED, day(-400 - 30 * i));
      m.set_long(MOD::LASTIN, day(-10 * (i % 9)));
      if (!add(*mod, msg)) return 1;
    }
  }

  // Parts orders and service contracts the service orders point at.
  File* ord = open(ORD::DEF);
  File* wrd = open(WRD::DEF);
  if (!ord || !wrd) return 1;
  // Ten parts orders alternate between the first two vendors, with PO numbers 5500 to 5509 dated
  // 20 to 11 days ago.
  for (int i = 0; i < 10; ++i) {
    Record& r = ord->rec;
    r.clear();
    r.set_text(ORD::VENDOR, i % 2 ? "MCM ELECTRONICS" : "PARTS EXPRESS");
    (void)r.set_number(ORD::PO_NO, 5500 + i);
    r.set_long(ORD::DATE03, day(-20 + i));
    // Built like PAR::PARTNO, so order i names part i.
    r.set_text(ORD::FIELD05, std::string(kBrands[i % 6]).substr(0, 2) + "-" + std::to_string(4100 + i * 17));
    (void)r.set_number(ORD::FIELD06, 1200 + 310 * i);
    r.set_text(ORD::FIELD07, "ORDERED FOR INVOICE");
    if (!add(*ord, msg)) return 1;
  }
  // Twelve contracts, numbered 2019 to 2030.
  for (int i = 0; i < 12; ++i) {
    Record& r = wrd->rec;
    r.clear();
    // Holders are customers 0, 2, ..., 22. The serial 440000 + 202 * i below is the serial of the
    // holder's first set.
    const std::string& holder = customers[size_t(i * 2)];
    r.set_text(WRD::CONTRACT_NO, std::to_string(2019 + i));
    r.set_text(WRD::CUSTOMER, holder);
    r.set_text(WRD::BRAND, kBrands[i % 6]);
    r.set_text(WRD::MODEL, std::string(kBrands[i % 6]).substr(0, 2) + std::to_string(1000 + (i * 14) % 90));
    r.set_text(WRD::SERIAL, std::to_string(440000 + i * 202) + "K");
    r.set_text(WRD::TYPE, kTypes[i % 7]);
    (void)r.set_number(WRD::ORIG_COST, 8900 + 1000 * (i % 4));
    (void)r.set_number(WRD::RENEWAL_FEE, 6900 + 500 * (i % 3));
    (void)r.set_number(WRD::PERIOD, 12 * (1 + i % 3));
    r.set_text(WRD::COVERAGE, i % 2 ? "IN-HOME" : "CARRY-IN");
    r.set_text(WRD::EXTENT, i % 3 ? "FULL" : "PARTS");
    // Start dates run from a year ago in steps of 20 days and expiry dates from 30 days ago in
    // steps of 15. Contract 0 lapsed 30 days ago, contract 2 expires today and contract 11 expires
    // in 135 days.
    r.set_long(WRD::DATE08, day(-365 + 20 * i));
    r.set_long(WRD::EXPIRES, day(-30 + 15 * i));  // some lapsed, some due soon, some later
    if (!add(*wrd, msg)) return 1;
  }

  // Service orders in every state the reports select on.
  File* nar = open(NAR::DEF);
  if (!nar) return 1;
  // Claim number and customer of each paid service order, which the payments refer to; it gets 15
  // entries, from orders 45 to 59.
  std::vector<std::pair<std::string, std::string>> invoices;  // claim number, customer
  for (int i = 0; i < 60; ++i) {
    Record& r = nar->rec;
    r.clear();
    const std::string claim = std::to_string(10400 + i);
    // Claim numbers are zero-padded to nine characters, so 10400 becomes 000010400.
    const std::string claim9 = std::string(9 - claim.size(), '0') + claim;
    // Order i is for customer i % 32; for orders 0 to 31, the brand, model, serial and type match
    // that customer's first set.
    const std::string& name = customers[size_t(i % 32)];
    const int brand = i % 6;
    r.set_text(NAR::CLAIM_NO, claim9);
    r.set_text(NAR::NAME, name);
    r.set_text(NAR::BRAND, kBrands[brand]);
    r.set_text(NAR::MODEL, std::string(kBrands[brand]).substr(0, 2) + std::to_string(1000 + (i * 7) % 90));
    r.set_text(NAR::SERIAL, std::to_string(440000 + (i % 32) * 101) + "K");
    r.set_text(NAR::TYPE, kTypes[i % 7]);
    // Every order with i % 5 == 4 has no dealer.
    r.set_text(NAR::DEALER, i % 5 == 4 ? "" : kDealers[i % 6]);
    r.set_text(NAR::TECH, kTechs[i % 4]);
    r.set_text(NAR::STATUS, kStatus[i % 6]);
    r.set_text(NAR::COMPLAINT, kComplaints[i % 6].text);
    r.set_text(NAR::REPCODE, kRepairs[i % 6].code);
    r.set_text(NAR::SERV1, kRepairs[i % 6].text);
    r.set_text(NAR::WARRANTY, i % 4 == 0 ? "MFG" : "");
    // The digits are 217555 plus the customer's home number, so the order's phone matches the
    // customer record.
    r.set_text(NAR::PHONE, apply_pattern("(<<<)<<<-<<<<", "217555" + std::to_string(1000 + (i % 32) * 37)));
    (void)r.set_number(NAR::ZIP, kCities[(i % 32) % 12].zip);
    // The set came in i * 3 % 90 days ago; order 31, for example, came in 3 days ago (93 % 90).
    // The other dates are offsets from this day.
    const int in = -(i * 3 % 90);
    r.set_long(NAR::DATEREQ, day(in));
    r.set_long(NAR::STATUS_DATE, day(in + 2));
    r.set_long(NAR::PROMISED, day(in + 7));
    r.set_long(NAR::DATEPUR, day(in - 300));
    // Labour is 2500 to 14499 cents and parts are 0 to 8999 cents.
    const int64_t labor = 2500 + shop.money(12000), parts = shop.money(9000);
    (void)r.set_number(NAR::LABOR, labor);
    (void)r.set_number(NAR::PARTS, parts);
    const int64_t total = labor + parts;
    (void)r.set_number(NAR::TOTAL, total);
    // States: 0-19 open in the shop, 20-34 billed and unpaid, 35-44 warranty
    // claims sent and unpaid, 45-59 paid and closed.
    if (i < 20) {
      // Open orders owe the full total unless it is zeroed just below.
      r.set_text(NAR::PAID, "N");
      (void)r.set_number(NAR::BALANCE, total);
      if (i % 4 == 0) {
        // Not priced yet, waiting for repair: nothing charged but, on some,
        // the safety check of the setup (5.00).
        for (const FieldDef* f : {&NAR::LABOR, &NAR::PARTS, &NAR::TOTAL}) (void)r.set_number(*f, 0);
        (void)r.set_number(NAR::BALANCE, i % 8 == 0 ? 0 : 500);
      }
      // What the technician collected at the customer's door.
      if (i % 3 == 1) (void)r.set_number(i % 2 ? NAR::TECH_CASH : NAR::TECH_CHECK, 2000 + 500 * (i % 5));
    } else if (i < 35) {
      r.set_text(NAR::PAID, "N");
      r.set_long(NAR::DATESERV, day(in + 3));
      r.set_long(NAR::BILLED, day(in + 4));
      // Every third billed order has half paid, halved as an integer in cents, and the balance is
      // the rest.
      const int64_t paid = i % 3 == 0 ? total / 2 : 0;
      (void)r.set_number(NAR::TOTAL_PAYMNT, paid);
      (void)r.set_number(NAR::BALANCE, total - paid);
    } else if (i < 45) {
      r.set_text(NAR::PAID, "N");
      // Warranty claims are marked MFG whatever the earlier i % 4 choice set.
      r.set_text(NAR::WARRANTY, "MFG");
      r.set_long(NAR::DATESERV, day(in + 3));
      r.set_long(NAR::CLAIM_SENT, day(in + 5));
      (void)r.set_number(NAR::BALANCE, total);
    } else {
      r.set_text(NAR::PAID, "Y");
      r.set_long(NAR::DATESERV, day(in + 3));
      r.set_long(NAR::BILLED, day(in + 4));
      (void)r.set_number(NAR::TOTAL_PAYMNT, total);
      // Only paid orders go into invoices, so every payment refers to a closed order.
      invoices.push_back({claim9, name});
    }
    // Orders 1, 6, 11, ... name contract number 2019 + (i / 5) % 12, which is on file.
    if (i % 5 == 1) r.set_text(NAR::CERTIFICATE, std::to_string(2019 + (i / 5) % 12));
    // These name PO numbers 5500 to 5509, all of which are on file.
    if (i % 7 == 2) r.set_text(NAR::PURCH_ORD_NO, std::to_string(5500 + i % 10));
    // This runs after the line before it, so order 30, where both conditions hold, ends with 9999.
    if (i % 9 == 3) r.set_text(NAR::PURCH_ORD_NO, "9999");  // an order that is not on file
    if (!add(*nar, msg)) return 1;
  }

  // Payments: deposits closed on four dates and some waiting for the next.
  File* pay = open(PAY::DEF);
  if (!pay) return 1;
  // Descriptions cycle through these words by i % 7, followed by the number 100 + i.
  const char* const kWords[] = {"TV REPAIR", "VCR REPAIR", "STEREO", "DEPOSIT", "BALANCE", "ON ACCOUNT", "ESTIMATE"};
  for (int i = 0; i < 48; ++i) {
    Record& r = pay->rec;
    r.clear();
    // Payment i goes to paid order i % 15, so each paid order gets three or four payments.
    const auto& [claim, name] = invoices[size_t(i) % invoices.size()];
    r.set_text(PAY::CLAIM_NO, claim);
    r.set_text(PAY::CUSTOMER, name);
    r.set_text(PAY::DESCRIPTION, std::string(kWords[i % 7]) + " " + std::to_string(100 + i));
    (void)r.set_number(PAY::NUMBER, 700000000000000 + i);
    // The amount is 1500 to 31499 cents; i % 3 picks cash, a check with a check number, or credit.
    const int64_t amount = 1500 + shop.money(30000);
    switch (i % 3) {
      case 0: (void)r.set_number(PAY::CASH, amount); break;
      case 1:
        (void)r.set_number(PAY::CHECK, amount);
        r.set_text(PAY::CHECK_NO, std::to_string(1001 + i * 13));
        break;
      default: (void)r.set_number(PAY::CREDIT, amount); break;
    }
    // Two payments a day going back from today: payments 0 and 1 are today, and 46 and 47 are 23
    // days ago.
    const int paid_on = -(i / 2);
    r.set_long(PAY::DATE, day(paid_on));
    // The first eight payments, from today back to 3 days ago, are not yet deposited.
    if (i < 8) {
      r.set_text(PAY::DEPOSITED, "N");  // the current deposit
    } else {
      r.set_text(PAY::DEPOSITED, "Y");
      // Deposits were closed on these days; each payment went to the first
      // one on or after the day it came in.
      int dep = 0;
      // The list is ascending, so the first match is the earliest deposit on or after the payment:
      // a payment from 4 days ago goes to yesterday's deposit (-1), and one from 23 days ago goes
      // to -20.
      for (int d : {-24, -20, -14, -9, -5, -1})
        if (d >= paid_on) {
          dep = d;
          break;
        }
      r.set_long(PAY::DATEDEP, day(dep));
    }
    if (!add(*pay, msg)) return 1;
  }

  // Writes every file out; the first failure stops with 1.
  for (auto& f : files)
    if (!f->flush().ok()) {
      msg += std::string("cannot write ") + f->def().file_name + ": " + shop.store.error() + "\n";
      return 1;
    }
  // A help file that is missing or cannot be copied is only noted; the shop still counts as made
  // and 0 is returned.
  if (!help_file.empty()) {
    if (!copy_help_file(help_file, (fs::path(dir) / "CLAIM.HLP").string()))
      msg += "note: the help file was not copied (" + std::string(std::strerror(errno)) + ")\n";
  } else {
    msg += "note: no help file found to copy; set BRAXEN_HELP_FILE to data/CLAIM.HLP\n";
  }
  msg += "demo shop made in " + dir + "\n";
  return 0;
}

}  // namespace brax

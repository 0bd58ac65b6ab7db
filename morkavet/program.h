// MORKAVET, the master-data program: its run-wide state and the procedures
// reached from its data menu.
//
// One Morkavet object is one program run: the screen, the data directory's
// store, the interaction globals and the record buffers of its thirteen
// files. Tests build a fresh one on a virtual terminal and a temporary
// directory and call any procedure on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/catalogue.h"
#include "record/engine.h"
#include "screen/globals.h"
#include "screen/window.h"

namespace brax {

struct Morkavet {
  Morkavet(Terminal& terminal, const std::string& dir);

  Ui ui;
  Store store;
  Globals g;
  File BRA;  // BRANDS.DAT
  File CIT;  // CITIES.DAT
  File NAR;  // CLAIM.DAT
  File CUS;  // CUSTOMER.DAT
  File DEA;  // DEALER.DAT
  File INV;  // INVOICE.DAT
  File MOD;  // MODELS.DAT
  File PAR;  // PARTS.DAT
  File REP;  // REPCODE.DAT
  File SET;  // SETUP.DAT
  File TAX;  // TAX.DAT
  File TYP;  // TYPE.DAT
  File VEN;  // VENDORS.DAT

  // The files in the order G_OPENFILES opens them.
  std::vector<File*> files();
  // Reads setup record 1 into the SET buffer (blank when there is none).
  void read_setup();
};

// The program: opens the files and runs the data menu; returns the process
// exit status. `dir` is the data directory.
int run_morkavet(Terminal& terminal, const std::string& dir);

// ---- Menus ----------------------------------------------------------------
void DATA_MENU(Morkavet& p);    // the main menu
void PARTS_MENU(Morkavet& p);   // the parts lists
void PRINT_UTILS(Morkavet& p);  // the listings

// ---- Brands and their rate grid (BRANDS.DAT) ------------------------------------
void SHOW_BRANDS1(Morkavet& p);  // the brands; Ctrl+C copies one
void ADD_BRAND(Morkavet& p);     // a brand with its 40 rate lines
// A rate slot's letters: 1 to 26 "A" to "Z", 27 to 40 "AA" to "NN".
std::string brand_slot_name(int slot);
// The slot's category name (`part` ""), or its "MINOR", "INTER" or "MAJOR"
// rate. REQUIRES: 1 <= slot <= 40.
const FieldDef& brand_slot_field(int slot, std::string_view part);

// ---- Customers and their sets -----------------------------------------------
void SHO_CUSTOMER(Morkavet& p);  // customers by name, with city and state by zip code
void UPD_CUSTOMER(Morkavet& p);  // a customer; F2 lists the zip codes by city
void SHOW_MODELS(Morkavet& p);   // the customers' sets
void UPD_MODELS(Morkavet& p);    // a set; its customer looked up in the claim file
void SHOW_CUSTOM(Morkavet& p);   // the customer names of the claims (selection only)

// ---- Zip codes and cities ---------------------------------------------------
void SHOW_ZIP(Morkavet& p);   // by zip code; the customer form's look-up
void SHOW_CITY(Morkavet& p);  // by city
void LIST_CITY(Morkavet& p);  // by city, from the customer form's F2
void ENTER_ZIP(Morkavet& p);  // a zip code with its city and state

// ---- Dealers ----------------------------------------------------------------
void SHOW_DEALERS(Morkavet& p);
void UPD_DEALER(Morkavet& p);

// ---- Complaint, repair, technician and status codes (REPCODE.DAT) -------------
void LIST_CODE(Morkavet& p);     // complaint codes by description
void ENTER_CODES(Morkavet& p);
void LIST_REPCODE(Morkavet& p);  // repair codes by description
void UPD_REPCOD(Morkavet& p);
void LIST_TECHS(Morkavet& p);    // technicians
void UPD_TECH(Morkavet& p);
void LIST_STATUS(Morkavet& p);   // status words
void ADD_STATUS(Morkavet& p);

// ---- Phone directory ----------------------------------------------------------
void PHONE_LIST(Morkavet& p);
void ADD_PHONE(Morkavet& p);

// ---- Invoice and certificate numbering (INVOICE.DAT) --------------------------
void GET_INVOICE(Morkavet& p);  // the last invoice number used
void CERT_NUMBER(Morkavet& p);  // the last certificate number used

// ---- Parts (PARTS.DAT) ----------------------------------------------------------
void VIEW_PARTS(Morkavet& p);    // by part number
void VIEW_BY_DESC(Morkavet& p);  // by description
void ADD_PARTS(Morkavet& p);     // a part, its price computed
// The selling price of a part costing `cost` (cents) with `markup` percent
// of margin on the price: cost / (1 - markup / 100), to the nearest cent;
// 0 for a markup of 100 or more.
int64_t part_price(int64_t cost, int64_t markup);

// ---- Shop setup (SETUP.DAT record 1) ---------------------------------------------
void SETUP(Morkavet& p);     // page 1; Ctrl+2 the password; goes on to page 2
void SETUP2(Morkavet& p);    // page 2; goes on to page 3
void SETUP3(Morkavet& p);    // page 3, the certificate's wording
void PASSWORD(Morkavet& p);  // the password of PELVORAN
// Printer codes as the setup page shows them: bytes below 32 and 127 as a
// backslash and three decimal digits (\027 for Esc), a backslash doubled.
std::string printer_code_text(std::string_view bytes);
// The bytes of a code in that notation; none when it is not well written.
std::optional<std::string> printer_code_bytes(std::string_view text);

// ---- Tax rates ----------------------------------------------------------------
void SHOW_TAX(Morkavet& p);
void UPD_TAX(Morkavet& p);

// ---- Listings of the master files (PRINT_UTILS) --------------------------------
void PRT_CUSTOMER(Morkavet& p);  // customers by name
void PRT_DEALER(Morkavet& p);    // dealers by name
void PRT_CODES(Morkavet& p);     // complaint codes by description
void PRT_REPCODES(Morkavet& p);  // repair codes by description
void PRT_BRAND_DB(Morkavet& p);  // brands with the service-center number

// ---- Listings of the claim data ------------------------------------------------
void REPORTS(Morkavet& p);       // the menu of the claim listings
// Selection forms: the value typed or picked from a list, then Enter prints.
void GET_BRAND(Morkavet& p);
void GET_RPT_DEAL(Morkavet& p);
void GET_RPT_NAME(Morkavet& p);
void GETRPT_MODEL(Morkavet& p);
void GET_SERIAL(Morkavet& p);
void SETUP_REPT(Morkavet& p);    // the warning before the whole-file listing
// Pick lists over the claims (selection only), one row per claim.
void SHOW_BRAND(Morkavet& p);
void SHOW_MODEL(Morkavet& p);
void SHOW_SERIAL(Morkavet& p);
void SHO_REP_NAME(Morkavet& p);
void SHO_RPT_DEAL(Morkavet& p);
// The claims of the value in the claim buffer, and all claims.
void RPT_BRAND(Morkavet& p);
void RPT_DEALER(Morkavet& p);
void RPT_NAME(Morkavet& p);
void RPT_MODEL(Morkavet& p);
void RPT_SERIAL(Morkavet& p);
void RPT_CLAIM_NO(Morkavet& p);

}  // namespace brax

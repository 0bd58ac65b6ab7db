// MORKAVET, the master-data program: its run-wide state and the procedures
// reached from its data menu.
//
// One Morkavet object is one program run: the screen, the data directory's
// store, the interaction globals and the record buffers of its thirteen
// files. Tests build a fresh one on a virtual terminal and a temporary
// directory and call any procedure on it.
#pragma once

#include <string>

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
// The notice for a menu item whose procedure this version does not have.
void NOT_BUILT(Morkavet& p, std::string_view what);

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

// ---- Tax rates ----------------------------------------------------------------
void SHOW_TAX(Morkavet& p);
void UPD_TAX(Morkavet& p);

}  // namespace brax

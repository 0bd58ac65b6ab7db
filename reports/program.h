// REPORTS, the management-report program: its run-wide state and the
// procedures reached from its main menu. It reads the claim file and its
// satellite files and never writes a record.
//
// One Reports object is one program run: the screen, the data directory's
// store, the interaction globals, the record buffers of its seven files and
// the program's own variables. Tests build a fresh one on a virtual
// terminal and a temporary directory and call any procedure on it.
#pragma once

#include <string>

#include "record/catalogue.h"
#include "record/engine.h"
#include "screen/globals.h"
#include "screen/window.h"

namespace brax {

struct Reports {
  Reports(Terminal& terminal, const std::string& dir);

  Ui ui;
  Store store;
  Globals g;
  File CIT;  // CITIES.DAT
  File NAR;  // CLAIM.DAT
  File CUS;  // CUSTOMER.DAT
  File ORD;  // ORDERS.DAT
  File REP;  // REPCODE.DAT
  File WRD;  // WARDATA.DAT
  File SET;  // SETUP.DAT

  std::string PortChoice;  // STRING(4): the port menus' variable
  std::string PrintGo;     // STRING(1): "N" when a port dialog was left with Esc
};

// The program: opens the files and runs the main menu; returns the process
// exit status. `dir` is the data directory.
int run_reports(Terminal& terminal, const std::string& dir);

// The main menu; returns when the user quits.
void MAIN_MENU(Reports& p);

// The dialogs of the report run. On return `PrintGo` is "N" (cancelled)
// or blank (print), and `ReportDevice` holds the chosen port.
void SELECT_PR(Reports& p);    // the port alone
void CHOOSE_DATE(Reports& p);  // `DateFrom`, `DateTo` and the port

// Statements of the open invoices of one customer or one dealer.
void STATEMENT(Reports& p);     // the sub-menu
void GET_CUS_STMT(Reports& p);  // chooses the customer and prints
void DEALER_STMNT(Reports& p);  // chooses the dealer and prints
void SHOW_S_NAMES(Reports& p);  // the customers with unpaid invoices, to choose from
void SHO_DEALER2(Reports& p);   // the dealers with open invoices, to choose from
void PRINT_STATE(Reports& p);   // the customer statement of the claim in the buffer
void PRINT_DEALST(Reports& p);  // the dealer statement of the claim in the buffer

// Service contracts: the contracts expiring in the dates, a renewal notice
// per expiring contract, and what the invoices done under contracts cost,
// per contract and per serial number.
void CONTRACT_LIS(Reports& p);
void PRINT_RENEWA(Reports& p);
void SPEND(Reports& p);
void SPEND_ITEM(Reports& p);

// The technician activity report over the unpaid orders, or over all.
void TECH_PELVORA(Reports& p);
void TECH_ALL(Reports& p);

// Lists of the unpaid orders: by status, the sets still waiting for
// repair, the billed invoices per customer and the submitted warranty
// claims per brand.
void BY_STATUS(Reports& p);
void PRINT_NOTPD(Reports& p);
void PRINT_BILLED(Reports& p);
void PRINT_SUBMIS(Reports& p);

}  // namespace brax

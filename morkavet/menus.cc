// The way into MORKAVET: the data menu and its two sub-menus.
#include <string>
#include <vector>

#include "morkavet/program.h"
#include "screen/frames.h"
#include "screen/menu.h"
#include "screen/picture.h"

namespace brax {

// DATA_MENU, the main menu: the shop's name on top and every item in a
// colour of its own.
void DATA_MENU(Morkavet& p) {
  // The dividers at rows 3, 13, 18, 20 and 22 fall between the item groups (rows 4–12, 14–17, 19,
  // 21 and 23), so each group sits in its own band.
  std::vector<Element> elements = double_frame(24, 35);
  for (int row : {3, 13, 18, 20, 22}) elements.push_back(double_divider(row, 1, 35));
  // Starts as 25 blanks; refill below centres the setup's company name into this string before it
  // redisplays the window, so the top line shows the current name.
  std::string company(25, ' ');
  elements.push_back(screen_string(2, 6, 25, company));
  // The two empty entries come before the menu so that the menu is entry 3 of the screen.
  elements.push_back(entry());
  elements.push_back(entry());
  // Ten colours for sixteen items: they repeat in order.
  static constexpr Attr kColours[] = {
      attr(White, Black),      attr(LightGreen, Black), attr(LightCyan, Black), attr(LightBlue, Black),
      attr(Green, Black),      attr(LightGray, Black),  attr(LightRed, Black),  attr(LightMagenta, Black),
      attr(Yellow, Black),     attr(Cyan, Black)};
  const std::vector<MenuItem> items = {
      item(4, 16, "Brands"),          item(5, 14, "Customers"),         item(6, 12, "Customers Sets"),
      item(7, 15, "Dealers"),         item(8, 11, "Complaint Codes"),   item(9, 13, "Repair Codes"),
      item(10, 10, "Invoice Numbering"), item(11, 8, "Certificate Numbering"), item(12, 16, "Parts"),
      item(14, 11, "Phone Directory"), item(15, 14, "Zip Codes"),       item(16, 16, "Cities"),
      item(17, 14, "Tax Rates"),      item(19, 16, "SETUP"),            item(21, 12, "Print Reports"),
      item(23, 17, "Quit")};
  std::vector<MenuItem> coloured;
  // Item i takes colour i modulo 10. For example, index 10, "Zip Codes", wraps back to White on
  // Black, and index 15, "Quit", gets LightGray on Black.
  for (size_t i = 0; i < items.size(); ++i) coloured.push_back(items[i].in(kColours[i % std::size(kColours)]));
  std::string choice(32, ' ');
  elements.push_back(menu(choice, coloured));  // 3
  const Screen screen{.rows = 24, .cols = 35, .colour = attr(LightGray, Black), .elements = elements};
  run_menu(p.ui, screen,
           {.refill =
                [&](Window& w) {
                  // Centred in the same 25 columns the screen_string above reserves.
                  company = center(p.SET.rec.text(SET::COMPANY), 25);
                  w.display();
                },
            .choose = [&](int item, Window&) {
              // Items are numbered from 1 in the order of the list above, so 1 is "Brands" and 15
              // is "Print Reports". Item 16, or any other number, reaches default.
              switch (item) {
                case 1: SHOW_BRANDS1(p); break;
                case 2: SHO_CUSTOMER(p); break;
                case 3: SHOW_MODELS(p); break;
                case 4: SHOW_DEALERS(p); break;
                case 5: LIST_CODE(p); break;
                case 6: LIST_REPCODE(p); break;
                case 7: GET_INVOICE(p); break;
                case 8: CERT_NUMBER(p); break;
                case 9: PARTS_MENU(p); break;
                case 10: PHONE_LIST(p); break;
                case 11: SHOW_ZIP(p); break;
                case 12: SHOW_CITY(p); break;
                case 13: SHOW_TAX(p); break;
                case 14: SETUP(p); break;
                case 15: PRINT_UTILS(p); break;
                default: return MenuNext::Return;  // "Quit"
              }
              // Stay redraws this menu once the chosen screen returns; only default leaves
              // DATA_MENU.
              return MenuNext::Stay;
            }});
}

// PARTS_MENU: the two parts lists.
void PARTS_MENU(Morkavet& p) {
  // White on Red, unlike the other two menus, which use LightGray on Black.
  const Attr colour = attr(White, Red);
  std::vector<Element> elements = double_frame(8, 28);
  elements.push_back(text(2, 10, "Parts Menu"));
  elements.push_back(entry());
  elements.push_back(entry());
  std::string choice(32, ' ');
  // The choices are numbered 1 to 3 in this order, and "Quit" is 3.
  elements.push_back(menu(choice, {item(4, 5, "Parts by Part Number"), item(5, 5, "Parts by Description"),
                                   item(7, 13, "Quit")}));
  const Screen screen{.rows = 8, .cols = 28, .colour = colour, .elements = elements};
  run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
    switch (item) {
      case 1: VIEW_PARTS(p); break;
      case 2: VIEW_BY_DESC(p); break;
      // Item 3, "Quit", or any number other than 1 and 2 closes the parts menu.
      default: return MenuNext::Return;
    }
    return MenuNext::Stay;
  }});
}

// PRINT_UTILS: the listings of the master files and of the claim data.
void PRINT_UTILS(Morkavet& p) {
  std::vector<Element> elements = double_frame(16, 31);
  elements.push_back(text(3, 5, "PRINT UTILITY DATABASES"));
  elements.push_back(entry());
  elements.push_back(entry());
  std::string choice(32, ' ');
  // The listings are numbered 1 to 6 in this order, matching the cases below; "QUIT" is 7 and
  // falls to default.
  elements.push_back(menu(choice, {item(6, 9, "PRINT CUSTOMERS"), item(7, 10, "PRINT DEALERS"),
                                   item(8, 6, "PRINT COMPLAINT CODES"), item(9, 7, "PRINT REPAIR CODES"),
                                   item(10, 10, "PRINT BRANDS"), item(12, 6, "PRINT FROM CLAIM DATA"),
                                   item(14, 14, "QUIT")}));
  const Screen screen{.rows = 16, .cols = 31, .colour = attr(LightGray, Black), .elements = elements};
  run_menu(p.ui, screen, {.choose = [&](int item, Window&) {
    switch (item) {
      case 1: PRT_CUSTOMER(p); break;
      case 2: PRT_DEALER(p); break;
      case 3: PRT_CODES(p); break;
      case 4: PRT_REPCODES(p); break;
      case 5: PRT_BRAND_DB(p); break;
      // "PRINT FROM CLAIM DATA" leads to REPORTS rather than to a master-file listing.
      case 6: REPORTS(p); break;
      default: return MenuNext::Return;  // "QUIT"
    }
    return MenuNext::Stay;
  }});
}

}  // namespace brax

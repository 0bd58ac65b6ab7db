#include "tools/dataops.h"

namespace brax {

int make_demo_shop(const std::string& dir, const std::string& help_file, std::string& msg) {
  (void)dir;
  (void)help_file;
  msg += "the demo shop is not built yet\n";
  return 1;
}

}  // namespace brax

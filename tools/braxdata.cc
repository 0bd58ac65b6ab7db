// braxdata: the data tool. Brings a shop's data in and out of the record
// files as CSV, checks and rebuilds keys, and makes a demo shop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "record/catalogue.h"
#include "tools/dataops.h"

namespace {

const char kUsage[] =
    "usage: braxdata [-C DIR] COMMAND ...\n"
    "  import FILE [CSV] [--replace]   add the CSV's rows (from CSV or standard input) to FILE\n"
    "  export FILE [--key KEY] [--columns A,B,...] [-o CSV]\n"
    "                                  every record as CSV, by position or in KEY's order\n"
    "  check FILE                      verify FILE's keys and structure\n"
    "  rebuild FILE                    rebuild all keys of FILE\n"
    "  info FILE                       record count, record length, keys\n"
    "  backup DEST                     copy every data file into DEST while stations work\n"
    "  restore SRC                     put the backup in SRC back (no station running)\n"
    "  demo DIR                        make a complete demo shop in DIR\n"
    "FILE is a data file name such as PAYMENTS.DAT (any case). Works in the current\n"
    "directory unless -C DIR is given. Exit status: 0 done, 1 data refused or damaged,\n"
    "2 wrong usage.\n";

int usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "braxdata: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// The help file shipped with the programs, for the demo shop.
std::string find_help_file(const char* argv0) {
  if (const char* h = std::getenv("BRAXEN_HELP_FILE")) return h;
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string(argv0);
  // build/<kind>/tools/braxdata -> source tree's data/CLAIM.HLP
  for (int up = 0; up < 5; ++up) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) break;
    dir.resize(slash);
    for (const char* rel : {"/data/CLAIM.HLP", "/share/braxentolvirad/CLAIM.HLP"}) {
      std::ifstream f(dir + rel);
      if (f) return dir + rel;
    }
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string dir = ".";
  if (args.size() >= 2 && args[0] == "-C") {
    dir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h") return args.empty() ? usage("no command given") : (std::fputs(kUsage, stdout), 0);
  const std::string cmd = args[0];
  std::string msg;
  int rc = 0;
  if (cmd == "demo") {
    if (args.size() != 2) return usage("demo takes one directory");
    rc = brax::make_demo_shop(args[1], find_help_file(argv[0]), msg);
    std::fputs(msg.c_str(), stderr);
    return rc;
  }
  if (cmd == "backup" || cmd == "restore") {
    if (args.size() != 2) return usage(cmd + " takes one directory");
    brax::Store store(dir);
    rc = cmd == "backup" ? brax::backup_dir(store, args[1], msg) : brax::restore_dir(store, args[1], msg);
    std::fputs(msg.c_str(), stderr);
    return rc;
  }
  if (args.size() < 2) return usage(cmd + " needs a FILE");
  const brax::FileDef* def = brax::find_file(args[1]);
  if (!def) return usage("no data file is called " + args[1]);
  brax::Store store(dir);
  if (cmd == "import") {
    bool replace = false;
    std::string path;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--replace") replace = true;
      else if (path.empty()) path = args[i];
      else return usage("import takes one CSV");
    }
    int fd = 0;
    if (!path.empty() && path != "-") {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        std::fprintf(stderr, "braxdata: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
      }
    }
    brax::csv::Reader reader([fd](char* buf, size_t n) -> long {
      for (;;) {
        const ssize_t got = ::read(fd, buf, n);
        if (got >= 0 || errno != EINTR) return long(got);
      }
    });
    rc = brax::import_csv(store, *def, reader, replace, msg);
  } else if (cmd == "export") {
    std::string key, out_path, columns;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--key" && i + 1 < args.size()) key = args[++i];
      else if (args[i] == "--columns" && i + 1 < args.size()) columns = args[++i];
      else if (args[i] == "-o" && i + 1 < args.size()) out_path = args[++i];
      else return usage("unknown export option " + args[i]);
    }
    // A file is written under a temporary name and renamed when whole, so
    // a failed export never leaves half a CSV behind.
    int fd = 1;
    std::string part = out_path + ".partXXXXXX";
    if (!out_path.empty()) {
      fd = ::mkostemp(part.data(), O_CLOEXEC);
      if (fd >= 0) ::fchmod(fd, 0644);
      if (fd < 0) {
        std::fprintf(stderr, "braxdata: cannot write %s: %s\n", out_path.c_str(), std::strerror(errno));
        return 1;
      }
    }
    rc = brax::export_csv(store, *def, key, columns,
                          [fd](std::string_view text) {
                            while (!text.empty()) {
                              const ssize_t n = ::write(fd, text.data(), text.size());
                              if (n < 0 && errno == EINTR) continue;
                              if (n <= 0) return false;
                              text.remove_prefix(size_t(n));
                            }
                            return true;
                          },
                          msg);
    if (fd != 1) {
      if (::close(fd) != 0 && rc == 0) rc = -1;
      if (rc == 0 && ::rename(part.c_str(), out_path.c_str()) != 0) rc = -1;
      if (rc == -1) {
        std::fprintf(stderr, "braxdata: cannot write %s: %s\n", out_path.c_str(), std::strerror(errno));
        rc = 1;
      }
      if (rc != 0) ::unlink(part.c_str());
    }
  } else if (cmd == "check") {
    rc = brax::check_file(store, *def, msg);
  } else if (cmd == "rebuild") {
    rc = brax::rebuild_file(store, *def, msg);
  } else if (cmd == "info") {
    std::string out;
    rc = brax::file_info(store, *def, out, msg);
    std::fputs(out.c_str(), stdout);
  } else {
    return usage("unknown command " + cmd);
  }
  std::fputs(msg.c_str(), stderr);
  return rc;
}

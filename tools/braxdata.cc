// braxdata: the data tool. Brings a shop's data in and out of the record
// files as CSV, checks and rebuilds keys, and makes a demo shop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/catalogue.h"
#include "record/shared_dir.h"
#include "record/sorter.h"
#include "record/status.h"
#include "tools/dataops.h"

namespace {

const char kUsage[] =
    "usage: braxdata [-C DIR] COMMAND ...\n"
    "  import FILE [CSV] [--replace]   add the CSV's rows (from CSV or standard input) to FILE\n"
    "  export FILE [--key KEY] [--columns A,B,...] [-o CSV]\n"
    "                                  every record as CSV, by position or in KEY's order\n"
    "         [--with-password]        SETUP.DAT: also write SET:STRING, the PELVORAN password, in clear\n"
    "  check FILE                      verify FILE's keys and structure\n"
    "  rebuild FILE                    rebuild all keys of FILE\n"
    "  info FILE                       record count, record length, keys\n"
    "  backup DEST                     copy every data file into DEST while stations work\n"
    "  restore SRC                     put the backup in SRC back (no station running)\n"
    "  demo DIR                        make a complete demo shop in DIR\n"
    "FILE is a data file name such as PAYMENTS.DAT (any case). Works in the current\n"
    "directory unless -C DIR is given; CSV and -o paths are taken from where the\n"
    "command runs, not from DIR. Exit status: 0 done, 1 data refused or damaged,\n"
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

// The directory itself, or the nearest one above it that exists (a demo
// shop's directory may not be made yet).
std::string existing_dir(std::string dir) {
  struct stat st;
  while (::stat(dir.c_str(), &st) != 0) {
    const size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) return ".";
    dir = slash == 0 ? "/" : dir.substr(0, slash);
  }
  return dir;
}

// Where an export's CSV goes: the file of -o, else standard output. It is
// opened at the first piece, so an export refused before it writes leaves
// the file as it was. The file is read under a lock that stations' changes
// wait for, so the text goes straight only to a regular file; a pipe or a
// terminal, which may wait on its reader, gets it from a spool file once
// the lock is given back.
class ExportOutput {
 public:
  ExportOutput(std::string path, bool private_file, std::string data_dir)
      : path_(std::move(path)), private_(private_file), data_dir_(std::move(data_dir)) {}
  ~ExportOutput() {
    if (spool_ >= 0) ::close(spool_);
    if (fd_ > 1) ::close(fd_);
  }
  // Writes one piece (the export's sink); false, with error(), when it cannot.
  bool write(std::string_view chunk) {
    if (fd_ < 0 && !open()) return false;
    if (spool_ >= 0) {
      if (brax::write_all(spool_, chunk.data(), chunk.size(), long(spooled_)).ok()) {
        spooled_ += chunk.size();
        return true;
      }
      return fail("cannot write a spool file for " + name());
    }
    return put(chunk);
  }
  // Sends a spool on and closes the file; false, with error(), when that fails.
  bool finish() {
    if (fd_ < 0 && !open()) return false;  // nothing was written: still make the file
    if (spool_ >= 0) {
      std::vector<char> buf(size_t(1) << 20);
      for (uint64_t at = 0; at < spooled_;) {
        const size_t n = size_t(std::min<uint64_t>(buf.size(), spooled_ - at));
        if (!brax::read_all(spool_, buf.data(), n, long(at)).ok()) return fail("cannot read the spool file for " + name());
        if (!put(std::string_view(buf.data(), n))) return false;
        at += n;
      }
    }
    if (fd_ > 1) {
      const int fd = std::exchange(fd_, -1);
      if (::close(fd) != 0) return fail("cannot write " + name());
    }
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  std::string name() const { return path_.empty() ? "standard output" : path_; }
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = what + ": " + std::strerror(errno);
    return false;
  }
  bool open() {
    if (path_.empty()) {
      fd_ = 1;
    } else {
      fd_ = brax::open_station_file(path_, O_WRONLY | O_TRUNC | O_NOFOLLOW);
      if (fd_ < 0) return fail("cannot write " + name());
      if (private_ && ::fchmod(fd_, 0600) != 0) return fail("cannot make " + name() + " private");
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) return true;
    spool_ = brax::make_temp_file(data_dir_);
    if (spool_ < 0) spool_ = brax::make_temp_file(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    return spool_ >= 0 || fail("cannot make a spool file for " + name());
  }
  bool put(std::string_view text) {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return fail("cannot write " + name());
      done += size_t(n);
    }
    return true;
  }

  std::string path_;      // -o, or "" for standard output
  bool private_;          // setup data: mode 0600
  std::string data_dir_;  // where a spool file is made first
  int fd_ = -1;           // the destination, once opened
  int spool_ = -1;        // the spool file, when the destination is no regular file
  uint64_t spooled_ = 0;  // bytes in the spool file
  std::string error_;     // why writing failed
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string dir = ".";
  static const char* const kCommands[] = {"import", "export", "check", "rebuild", "info", "backup", "restore", "demo"};
  auto is_command = [](const std::string& a) {
    return std::find(std::begin(kCommands), std::end(kCommands), a) != std::end(kCommands);
  };
  if (!args.empty() && args[0] == "-C") {
    if (args.size() < 2 || args[1].empty() || args[1][0] == '-') return usage("-C needs a directory: -C DIR COMMAND ...");
    dir = args[1];
    args.erase(args.begin(), args.begin() + 2);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 && is_command(dir)) return usage("-C needs a directory: -C DIR COMMAND ...");
    if (::stat(dir.c_str(), &st) != 0) {
      std::fprintf(stderr, "braxdata: cannot use the directory %s: %s\n", dir.c_str(), std::strerror(errno));
      return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "braxdata: %s is not a directory\n", dir.c_str());
      return 1;
    }
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h") return args.empty() ? usage("no command given") : (std::fputs(kUsage, stdout), 0);
  const std::string cmd = args[0];
  if (!is_command(cmd)) return usage("unknown command " + cmd);
  std::string msg;
  int rc = 0;
  // Stations of several hosts on one network folder would damage it, and
  // so would this tool beside them.
  if (const std::string refusal = brax::check_data_dir(cmd == "demo" && args.size() == 2 ? existing_dir(args[1]) : dir);
      !refusal.empty()) {
    std::fprintf(stderr, "braxdata: %s\n", refusal.c_str());
    return 1;
  }
  if (cmd == "demo") {
    if (args.size() < 2) return usage("demo needs a directory: demo DIR");
    if (args.size() > 2) return usage("demo takes one directory; what is " + args[2] + "?");
    rc = brax::make_demo_shop(args[1], find_help_file(argv[0]), msg);
    std::fputs(msg.c_str(), stderr);
    return rc;
  }
  if (cmd == "backup" || cmd == "restore") {
    if (args.size() < 2) return usage(cmd + " needs a directory: " + cmd + " DIR");
    if (args.size() > 2) return usage(cmd + " takes one directory; what is " + args[2] + "?");
    brax::Store store(dir);
    rc = cmd == "backup" ? brax::backup_dir(store, args[1], msg) : brax::restore_dir(store, args[1], msg);
    std::fputs(msg.c_str(), stderr);
    return rc;
  }
  if (args.size() < 2) return usage(cmd + " needs a FILE such as PAYMENTS.DAT");
  const brax::FileDef* def = brax::find_file(args[1]);
  if (!def) return usage("no data file is called " + args[1]);
  if ((cmd == "check" || cmd == "rebuild" || cmd == "info") && args.size() > 2)
    return usage(cmd + " takes one FILE; what is " + args[2] + "?");
  brax::Store store(dir);
  if (cmd == "import") {
    bool replace = false;
    std::string path;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--replace") replace = true;
      else if (args[i].size() > 1 && args[i][0] == '-') return usage("unknown import option " + args[i]);
      else if (path.empty()) path = args[i];
      else return usage("import takes one CSV; what is " + args[i] + "?");
    }
    int fd = 0;
    if (!path.empty() && path != "-") {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        std::fprintf(stderr, "braxdata: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
      }
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "braxdata: %s is a directory, not a CSV file\n", path.c_str());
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
    bool with_password = false;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--key" && i + 1 < args.size()) key = args[++i];
      else if (args[i] == "--columns" && i + 1 < args.size()) columns = args[++i];
      else if (args[i] == "-o" && i + 1 < args.size()) out_path = args[++i];
      else if (args[i] == "--with-password") with_password = true;
      else if (args[i] == "--key" || args[i] == "-o") return usage(args[i] + " needs a value");
      else if (args[i].size() > 1 && args[i][0] == '-') return usage("unknown export option " + args[i]);
      else return usage("export takes no " + args[i] + " (write -o CSV for a file)");
    }
    // An export holds personal data: made like the shop's own files, and
    // never written through a symbolic link. A file of setup data is for
    // the owner's eyes only (mode 0600, also when it existed).
    ExportOutput output(out_path, def == &brax::SET::DEF, dir);
    rc = brax::export_csv(
        store, *def, key, [&output](std::string_view chunk) { return output.write(chunk); }, msg, with_password,
        columns);
    if (rc == 0 && !output.finish()) rc = 1;
    if (!output.error().empty()) std::fprintf(stderr, "braxdata: %s\n", output.error().c_str());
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

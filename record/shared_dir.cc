/*
 * Creates the files stations share so that each takes the data directory's group and mode 0660,
 * and turns access failures into text naming owners, modes and the commands that would give the
 * group access. open_station_file() and adopt_group() fix group and mode after creation with the
 * directory's stat. The two advice functions stat the file and its directory and build their text
 * through the name, octal and remedy helpers. check_data_dir() reads the mount's f_type with
 * statfs and hands it, with the BRAXEN_ONE_HOST setting, to data_dir_refusal(), which looks it up
 * in network_fs_name().
 */
#include "record/shared_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brax {

namespace {

// The directory part of `path` ("." for a bare name).
std::string dir_of(const std::string& path) {
  // A slash at index 0 gives "/" rather than an empty string; "a/b/X.DAT" gives "a/b".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Everything after the last slash; a bare name comes back whole.
std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string user_name(uid_t uid) {
  // An id without an account falls back to its number, which is why the user tests' messages read
  // "61002" rather than a name.
  if (const passwd* pw = ::getpwuid(uid)) return pw->pw_name;
  return std::to_string(uid);
}

std::string group_name(gid_t gid) {
  if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
  return std::to_string(gid);
}

bool in_group(gid_t gid) {
  // The effective group counts as membership even when it is absent from the supplementary list.
  if (::getegid() == gid) return true;
  // A first call with size 0 returns the count. Only the entries the second call reports are
  // scanned, in case the list changed between the calls.
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[size_t(i)] == gid) return true;
  return false;
}

std::string octal(mode_t m) {
  char buf[8];
  // Only the permission, set-id and sticky bits are printed, so 0100644 shows as "644" and a
  // set-group-id directory as "2770". Four octal digits fit the buffer.
  std::snprintf(buf, sizeof buf, "%o", unsigned(m & 07777));
  return buf;
}

// Where the user stands: absolute form of a directory for the messages.
std::string shown_dir(const std::string& dir) {
  char buf[PATH_MAX];
  // realpath fails for a path that cannot be resolved; the directory is then shown as given.
  if (::realpath(dir.c_str(), buf)) return buf;
  return dir;
}

// The commands that give file `name` (as `fs` describes it) the directory's
// group `dir_gid` and group write.
std::string remedy(const struct stat& fs, gid_t dir_gid, const std::string& name) {
  std::string r;
  // chgrp appears only when the groups differ. Group 61001 under a directory of group 61000 gives
  // "chgrp 61000 NAME; chmod 660 NAME"; the same group gives just "chmod 660 NAME".
  if (fs.st_gid != dir_gid) r = "chgrp " + group_name(dir_gid) + " " + name + "; ";
  return r + "chmod 660 " + name;
}

}  // namespace

int open_station_file(const std::string& path, int flags) {
  // Keeps the descriptor from passing into programs this process executes.
  flags |= O_CLOEXEC;
  // Three rounds bound the race in which the file is removed between the creating open and the
  // plain open. After them the result is -1.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // O_EXCL reveals whether this call made the file, which decides whether group and mode are
    // set. The umask can strip 0660 here, hence the fchmod below.
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0660);
    if (fd >= 0) {
      // Made here: the directory's group, and group write whatever the
      // umask took away. Joining the group fails for a user outside it;
      // the file then keeps the user's group, which the next station's
      // message will name.
      struct stat ds;
      // If the directory cannot be stat'ed, the group stays as created, but the mode is still set
      // to 0660.
      if (::stat(dir_of(path).c_str(), &ds) == 0) {
        struct stat fs;
        if (::fstat(fd, &fs) == 0 && fs.st_gid != ds.st_gid) (void)::fchown(fd, uid_t(-1), ds.st_gid);
      }
      (void)::fchmod(fd, 0660);
      return fd;
    }
    // A caller's own O_EXCL makes an existing file a failure with errno EEXIST, as the test
    // expects.
    if (errno != EEXIST || (flags & O_EXCL)) return -1;
    // An existing file keeps its owner, group and mode, while O_TRUNC and the other flags still
    // apply.
    fd = ::open(path.c_str(), flags & ~O_CREAT);
    // ENOENT here means the file vanished since EEXIST; any other result, success or error, is
    // returned as is.
    if (fd >= 0 || errno != ENOENT) return fd;
    // Removed between the two calls: try to create it again.
  }
  return -1;
}

void adopt_group(const std::string& dir, const std::string& like_dir) {
  struct stat ls, ds;
  if (::stat(like_dir.c_str(), &ls) != 0 || ::stat(dir.c_str(), &ds) != 0) return;
  // Errors from chown and chmod are ignored, so a user outside like_dir's group leaves the
  // directory's group unchanged.
  if (ds.st_gid != ls.st_gid) (void)::chown(dir.c_str(), uid_t(-1), ls.st_gid);
  (void)::chmod(dir.c_str(), 02770);
}

std::string access_advice(const std::string& path, int err) {
  // EROFS is answered first, since no change of owner or mode would help.
  if (err == EROFS) return dir_of(path) + " is on a read-only file system: the data directory must be writable.";
  // Any other errno, such as ENOENT or ENOSPC, yields no advice.
  if (err != EACCES && err != EPERM) return {};
  const std::string dir = dir_of(path), where = shown_dir(dir), name = base_of(path);
  const std::string me = user_name(::geteuid());
  struct stat ds{};
  const bool have_dir = ::stat(dir.c_str(), &ds) == 0;
  const std::string group = have_dir ? group_name(ds.st_gid) : std::string("GROUP");
  std::string out;
  // Membership comes first, so a user outside the group reads how to join it before the line about
  // the file.
  if (have_dir && !in_group(ds.st_gid))
    out += "User " + me + " is not in the data directory's group " + group + ": usermod -aG " + group + " " + me +
           " (as root), then log in again.\n";
  struct stat fs;
  // For an existing file the text names its owner, group, mode and remedy. Otherwise it speaks of
  // the directory, and if even that cannot be stat'ed, of the directories above it.
  if (::stat(path.c_str(), &fs) == 0) {
    out += name + " in " + where + " is not writable for " + me + " (owner " + user_name(fs.st_uid) + ", group " +
           group_name(fs.st_gid) + ", mode " + octal(fs.st_mode) + "). As " + user_name(fs.st_uid) + " or root: " +
           remedy(fs, ds.st_gid, name);
  } else if (have_dir) {
    out += me + " may not create files in " + where + " (owner " + user_name(ds.st_uid) + ", group " + group +
           ", mode " + octal(ds.st_mode) + "). As root: chgrp " + group + " " + where + "; chmod 2770 " + where;
  } else {
    out += me + " may not reach " + where + ": every directory above it must let the group through (chmod g+x).";
  }
  return out;
}

std::string access_advice_brief(const std::string& path, int err) {
  if (err != EACCES && err != EPERM) return {};
  struct stat fs, ds;
  // Empty unless both the file and its directory can be stat'ed, so a missing file gets no brief
  // advice.
  if (::stat(path.c_str(), &fs) != 0 || ::stat(dir_of(path).c_str(), &ds) != 0) return {};
  const std::string name = base_of(path);
  return "owner " + user_name(fs.st_uid) + ", group " + group_name(fs.st_gid) + ", mode " + octal(fs.st_mode) + ": " +
         remedy(fs, ds.st_gid, name);
}

const char* network_fs_name(int64_t f_type) {
  struct Known {
    uint32_t magic;
    const char* name;
  };
  static const Known kNetwork[] = {
      {0x6969, "NFS"},
      {0x517B, "SMB"},
      {0xFF534D42, "SMB/CIFS"},
      {0xFE534D42, "SMB2/CIFS"},
      {0x65735546, "FUSE (sshfs, a mounted share...)"},
      {0x01021997, "9P"},
      {0x73757245, "Coda"},
      {0x5346414F, "AFS"},
      {0x6B414653, "AFS"},
      {0x00C36400, "Ceph"},
      {0x564C, "NCP"},
      {0x0BD00BD0, "Lustre"},
      {0x786F4256, "VirtualBox shared folder"},
      {0x20030528, "OrangeFS"},
  };
  for (const Known& k : kNetwork)
    if (uint32_t(f_type) == k.magic) return k.name;
  return nullptr;
}

std::string data_dir_refusal(int64_t f_type, bool one_host) {
  const char* fs = network_fs_name(f_type);
  // one_host only lifts a refusal; a local file system is accepted either way.
  if (!fs || one_host) return {};
  return std::string("The data directory is on a network file system (") + fs + ")\n" +
         "Stations on several PCs would lose updates and damage keys there: keep the\n"
         "data on a disk of one PC and run every station on that PC (ssh from the\n"
         "others). If only this PC ever runs stations there, set BRAXEN_ONE_HOST=1.";
}

std::string check_data_dir(const std::string& dir) {
  struct statfs st;
  // An empty dir is examined as ".".
  if (::statfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return {};
  const char* one = std::getenv("BRAXEN_ONE_HOST");
  // Only the exact value "1" counts; any other value leaves a refusal in force.
  return data_dir_refusal(int64_t(st.f_type), one && std::strcmp(one, "1") == 0);
}

}  // namespace brax

// The data directory as several stations share it: the files that the
// programs and the data tool create, what to tell a user whose station may
// not write a file, and which file systems the directory must not be on.
//
// Stations are usually different login users in one group on the host that
// holds the data directory. Every file the programs and braxdata create
// (data, key and memo files, a rebuilt key file, the report files TEXT and
// EXIT, an import's replacement, an export) is made by open_station_file(),
// so each takes the directory's group and mode 0660 whatever the creating
// user's umask: the group may read and write it, nobody else may read it
// (names, addresses and payments are personal data).
//
// Byte-range locks and shared mappings, on which sharing rests, are coherent
// only between processes of one host. On a network or FUSE file system two
// PCs running stations on one folder would lose updates and damage keys, so
// start-up refuses such a directory unless BRAXEN_ONE_HOST=1 says that only
// one host runs stations there.
#pragma once

#include <cstdint>
#include <string>

namespace brax {

// Opens `path` as ::open(path, flags | O_CREAT) does. A file this call
// creates gets the group of the directory it is in (when the user belongs
// to it) and mode 0660; an existing file is opened as it stands. Returns
// the descriptor, or -1 with errno set.
int open_station_file(const std::string& path, int flags);

// Gives a directory made by this station (a work directory) the group of
// `like_dir` and mode 2770, so files made in it take that group and another
// station's user can clear it away when it was left behind.
void adopt_group(const std::string& dir, const std::string& like_dir);

// What to change when `path` could not be opened or created for writing
// with `err` (an errno): who owns the file or directory, and the commands
// that give the group write access. "" when `err` is no access problem.
std::string access_advice(const std::string& path, int err);
// The same for an existing file in one short line for a notice: "owner
// alice, group alice, mode 644: chgrp shop TEXT; chmod 660 TEXT". ""
// when `err` is no access problem or the file does not exist.
std::string access_advice_brief(const std::string& path, int err);

// The name of a file system type (statfs f_type) whose locks or shared
// mappings are not coherent between hosts ("NFS", "SMB/CIFS", "FUSE", ...);
// nullptr for a local file system.
const char* network_fs_name(int64_t f_type);

// Start-up's decision on a data directory on file system `f_type`: "" to go
// on, else the refusal (a first line, then what to do instead). `one_host`
// is the setting BRAXEN_ONE_HOST=1.
std::string data_dir_refusal(int64_t f_type, bool one_host);

// data_dir_refusal() for the directory `dir` as it is mounted now, with the
// setting from the environment. A directory that cannot be examined is left
// to the opening of its files to report.
std::string check_data_dir(const std::string& dir);

}  // namespace brax

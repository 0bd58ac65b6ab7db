#include "record/shared_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "record/test_util.h"

namespace brax {
namespace {

using testing::TempDir;

TEST(DataDirRefusal, NetworkFileSystemsUnlessOneHost) {
  struct Case {
    int64_t f_type;
    bool one_host;
    const char* refused;  // the name in the refusal, nullptr when accepted
  };
  const Case cases[] = {
      {0xEF53, false, nullptr},              // ext4
      {0x58465342, false, nullptr},          // XFS
      {0x9123683E, false, nullptr},          // Btrfs
      {0x01021994, false, nullptr},          // tmpfs
      {0x794C7630, false, nullptr},          // overlay (containers)
      {0x6969, false, "NFS"},
      {0x6969, true, nullptr},               // BRAXEN_ONE_HOST=1
      {0xFF534D42, false, "SMB/CIFS"},
      {int64_t(int32_t(0xFF534D42)), false, "SMB/CIFS"},  // as a signed 32-bit f_type
      {0xFE534D42, false, "SMB2/CIFS"},
      {0x517B, false, "SMB"},
      {0x65735546, false, "FUSE"},           // sshfs, rclone, a desktop's mounted share
      {0x65735546, true, nullptr},
      {0x01021997, false, "9P"},             // a virtual machine's shared folder
      {0x00C36400, false, "Ceph"},
      {0x786F4256, false, "VirtualBox"},
  };
  for (const Case& c : cases) {
    const std::string r = data_dir_refusal(c.f_type, c.one_host);
    SCOPED_TRACE(::testing::Message() << std::hex << c.f_type << (c.one_host ? " one host" : ""));
    if (!c.refused) {
      EXPECT_EQ(r, "");
      continue;
    }
    EXPECT_EQ(r.rfind(std::string("The data directory is on a network file system (") + c.refused, 0), 0u) << r;
    EXPECT_NE(r.find("run every station on that PC"), std::string::npos) << r;
    EXPECT_NE(r.find("BRAXEN_ONE_HOST=1"), std::string::npos) << r;
  }
  // This test's own directory is local.
  TempDir dir;
  EXPECT_EQ(check_data_dir(dir.path()), "");
}

// New files are the group's whatever the umask; existing files keep theirs.
TEST(StationFile, NewFilesAreTheGroupsAndNobodyElses) {
  TempDir dir;
  const mode_t old_umask = ::umask(077);
  const std::string path = dir.file("TEXT");
  int fd = open_station_file(path, O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  // Opened again: the same file, truncated, its mode as the owner left it.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  fd = open_station_file(path, O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_size, 0);
  // O_EXCL keeps its meaning.
  EXPECT_LT(open_station_file(path, O_WRONLY | O_EXCL), 0);
  EXPECT_EQ(errno, EEXIST);
  ::umask(old_umask);
  // In a directory of another group (root can give it one), new files
  // take the directory's group.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.path().c_str(), 0, 61000), 0);
    fd = open_station_file(dir.file("EXIT"), O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::stat(dir.file("EXIT").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 61000u);
  }
}

TEST(StationFile, AdviceOnlyForAccessProblems) {
  TempDir dir;
  EXPECT_EQ(access_advice(dir.file("X.DAT"), ENOENT), "");
  EXPECT_EQ(access_advice(dir.file("X.DAT"), ENOSPC), "");
  EXPECT_NE(access_advice(dir.file("X.DAT"), EROFS).find("read-only"), std::string::npos);
  // A file that does not exist: the directory is what to change.
  EXPECT_NE(access_advice(dir.file("X.DAT"), EACCES).find("may not create files in "), std::string::npos);
  EXPECT_EQ(access_advice_brief(dir.file("X.DAT"), EACCES), "");
}

}  // namespace
}  // namespace brax

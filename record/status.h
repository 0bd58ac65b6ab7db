// Error numbers of the record store and their message texts.
//
// Engine functions return a Status (0 = success); the program-wide error
// state that procedures test with ERRORCODE()/ERROR() is set from it by the
// File operations (record/engine.h).
#pragma once

#include <cstddef>
#include <string>

namespace brax {

enum Err : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kFileLocked = 32,
  kRecordNotAvailable = 33,
  kRecordNotFound = 35,
  kInvalidDataFile = 36,
  kFileNotOpen = 37,
  kInvalidKeyFile = 38,
  kDuplicateKey = 40,
  kInvalidKeyDeclaration = 42,
  kRecordHeld = 43,
  kInvalidFilename = 45,
  kKeysMustBeRebuilt = 46,
  kInvalidRecordDeclaration = 47,
  kNoCreateAttribute = 54,
  kMustBeShared = 55,
  kExclusiveRequired = 63,
  kSharingViolation = 64,
  kMemoNotFound = 73,
  kDiskFull = 41,        // no space left for a write
  kIoError = 44,         // the operating system failed a read or write
  kDataIsDirectory = 48,  // a directory stands where the data file belongs
  kKeyIsDirectory = 49,   // ... where the key file belongs
  kMemoIsDirectory = 50,  // ... where the memo file belongs
  kNotConfirmed = 51,     // a change is in place but the disk did not confirm
                          // it: it may or may not survive a crash
};

// A result of an engine operation: an error number, 0 for success.
class [[nodiscard]] Status {
 public:
  constexpr Status(Err e = kOk) : code_(e) {}  // NOLINT: implicit on purpose
  constexpr bool ok() const { return code_ == kOk; }
  constexpr Err code() const { return code_; }
  constexpr bool operator==(Err e) const { return code_ == e; }
  void ignore() const {}

 private:
  Err code_;
};

// The message text of an error number ("" for 0).
std::string error_text(int code);

// Maps an errno from open/read/write to the nearest error number.
Err errno_to_err(int e);

// pread/pwrite of exactly `n` bytes at `off`, retried after interrupts. A
// read that meets the end of the file first is kInvalidDataFile: the file
// is shorter than its own header says.
Status read_all(int fd, void* buf, size_t n, long off);
Status write_all(int fd, const void* buf, size_t n, long off);

// Test hook: asked before every write_all(); a nonzero answer fails that
// write with that errno (ENOSPC, EIO) without writing. Null in the programs.
extern int (*g_write_fault)(int fd, size_t n, long off);

// fdatasync(2) of `fd`, as a Status.
Status sync_data(int fd);
// Test hook: asked before every sync_data(); a nonzero answer fails it with
// that errno, as a disk that does not confirm a write. Null in the programs.
extern int (*g_sync_fault)(int fd);

}  // namespace brax

/*
 * Maps error numbers to message texts and errno values to error numbers, and wraps pread, pwrite
 * and fdatasync so that callers get a Status. read_all and write_all loop until every byte has
 * moved, retrying after EINTR and advancing the buffer pointer, the count and the file offset
 * together. write_all and sync_data first ask their test hooks, which can fail the call with a
 * chosen errno before any system call is made.
 */
#include "record/status.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace brax {

// Known numbers get fixed texts. Numbers above 73 all read UNKNOWN ERROR, and unlisted numbers up
// to 73 get a generic text, e.g. 39 gives "ERROR 39".
std::string error_text(int code) {
  switch (code) {
    case 0: return "";
    case 2: return "FILE NOT FOUND";
    case 3: return "PATH NOT FOUND";
    case 4: return "TOO MANY OPEN FILES";
    case 5: return "ACCESS DENIED";
    case 32: return "FILE IS ALREADY LOCKED";
    case 33: return "RECORD NOT AVAILABLE";
    case 35: return "RECORD NOT FOUND";
    case 36: return "INVALID DATA FILE";
    case 37: return "FILE NOT OPEN";
    case 38: return "INVALID KEY FILE";
    case 40: return "CREATES DUPLICATE KEY";
    case 41: return "DISK IS FULL";
    case 42: return "INVALID KEY DECLARATION";
    case 43: return "RECORD IS ALREADY HELD";
    case 44: return "DISK READ OR WRITE FAILED";
    case 45: return "INVALID FILENAME";
    case 46: return "KEY FILE MUST BE REBUILT";
    case 47: return "INVALID RECORD DECLARATION";
    case 48: return "DATA FILE IS A DIRECTORY";
    case 49: return "KEY FILE IS A DIRECTORY";
    case 50: return "MEMO FILE IS A DIRECTORY";
    case 51: return "DISK DID NOT CONFIRM - CHANGE MAY HAVE BEEN MADE";
    case 54: return "NO CREATE ATTRIBUTE";
    case 55: return "FILE MUST BE SHARED";
    case 63: return "EXCLUSIVE ACCESS REQUIRED";
    case 64: return "SHARING VIOLATION";
    case 73: return "MEMO FILE NOT FOUND";
    default: break;
  }
  if (code > 73) return "UNKNOWN ERROR";
  return "ERROR " + std::to_string(code);
}

// Several errno values fold onto one number: EMFILE and ENFILE both give kTooManyOpenFiles, and
// any errno not listed gives kIoError.
Err errno_to_err(int e) {
  switch (e) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case ENAMETOOLONG: return kInvalidFilename;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    default: return kIoError;
  }
}

Status read_all(int fd, void* buf, size_t n, long off) {
  auto* p = static_cast<uint8_t*>(buf);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, off);
    if (r < 0) {
      // An interrupted call moved no bytes, so the same request is simply made again at the same
      // offset.
      if (errno == EINTR) continue;
      return errno_to_err(errno);
    }
    // pread returning 0 means the end of the file came before all n bytes arrived; looping again
    // would never finish.
    if (r == 0) return kInvalidDataFile;
    // A short read is normal: if 100 bytes are asked for and 60 arrive, the next pread asks for 40
    // at off + 60.
    p += r;
    n -= size_t(r);
    off += r;
  }
  return kOk;
}

// Both hooks are null unless a test sets them, so the checks below then cost one pointer test.
int (*g_write_fault)(int fd, size_t n, long off) = nullptr;
int (*g_sync_fault)(int fd) = nullptr;

// A nonzero errno from the hook goes through errno_to_err, just as a real fdatasync failure would,
// so tests see the same Status.
Status sync_data(int fd) {
  if (g_sync_fault)
    if (const int e = g_sync_fault(fd)) return errno_to_err(e);
  if (::fdatasync(fd) != 0) return errno_to_err(errno);
  return kOk;
}

Status write_all(int fd, const void* buf, size_t n, long off) {
  // The hook is asked once per call, before any byte is written, so a failed write leaves the file
  // as it was.
  if (g_write_fault)
    if (const int e = g_write_fault(fd, n, off)) return errno_to_err(e);
  const auto* p = static_cast<const uint8_t*>(buf);
  while (n > 0) {
    // pwrite may write fewer bytes than asked; the loop continues from where it stopped until n
    // reaches 0.
    const ssize_t w = ::pwrite(fd, p, n, off);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno_to_err(errno);
    }
    p += w;
    n -= size_t(w);
    off += w;
  }
  return kOk;
}

}  // namespace brax

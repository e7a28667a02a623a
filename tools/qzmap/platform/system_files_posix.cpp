/*
 * Makes each change to the disk through plain POSIX calls and turns a failing call into an
 * exception that carries the path and the errno text. The file writers share one path: open the
 * target, hand the producer a writer that loops over write, then fsync and close, with both
 * results checked. A new file's bytes are flushed here but its name is not, so a caller that needs
 * the name to last flushes the folder afterwards. Steps that change the disk are announced through
 * beforeWriteStep just before they run. Descriptors are opened close-on-exec, so a program started
 * by exec inherits none of them or their locks.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/paths.hpp"
#include "platform/system_files.hpp"
#include "tool_error.hpp"
#include "platform/write_steps.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// Must be called straight after the failing call, since it reads errno. The value is copied first
// because building the message allocates and may change errno.
[[noreturn]] void fail(const fs::path& path, const char* what) {
  const int error = errno;
  throw SystemCallError(displayName(path), what, std::strerror(error), error == EACCES || error == EPERM);
}

// Owns one descriptor and closes it when an exception unwinds; a negative one, from a failed open,
// is left alone.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Gives the descriptor up and leaves -1 behind, so the destructor cannot close the same number
  // twice.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// One write may take only part of the bytes: of 10000, if the first call takes 4096, the next
// starts at offset 4096 with 5904 left. A call interrupted by a signal is tried again, and an
// empty piece makes no call at all.
void writeAll(int fd, const fs::path& path, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    beforeWriteStep();
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) fail(path, "cannot be written");
    if (n > 0) done += std::size_t(n);
  }
}

// Writes each piece produce hands out, as it comes.
void writePieces(int handle, const fs::path& path, const ByteProducer& produce) {
  produce([&](std::span<const std::uint8_t> piece) { writeAll(handle, path, piece); });
}

// Writes produce's pieces to the open file, flushes them to disk and closes it.
void writeFlushAndClose(Descriptor& fd, const fs::path& path, const ByteProducer& produce) {
  writePieces(fd.get(), path, produce);
  beforeWriteStep();
  // Checked because write may succeed with the data still in memory; a disk error can first show
  // here.
  if (::fsync(fd.get()) != 0) fail(path, "cannot be flushed to disk");
  // Released before the call, so a failing close throws without the destructor closing again.
  if (::close(fd.release()) != 0) fail(path, "cannot be written");
}

// Gives the open file like's owner and group where the system permits,
// else its group alone where that is one of the writer's; true when both
// are like's.
bool keepOwner(int fd, const FilePermissions& like, const fs::path& path) {
  // EPERM means only that this process may not give files away; other errors are real failures and
  // throw.
  if (::fchown(fd, like.owner, like.group) == 0) return true;
  if (errno != EPERM) fail(path, "cannot be given the owner of the file it replaces");
  // An owner of -1 leaves the owner unchanged. The result is still false when the group is taken,
  // because the owner differs.
  if (::fchown(fd, uid_t(-1), like.group) != 0 && errno != EPERM) {
    fail(path, "cannot be given the group of the file it replaces");
  }
  return false;
}

}  // namespace

void writeFileDurably(const fs::path& path, std::span<const std::uint8_t> bytes) {
  writeFileDurably(path, [bytes](const ByteWriter& write) { write(bytes); });
}

// When produce or a write throws, the descriptor is closed but the partial file stays; removing it
// is up to the caller.
void writeFileDurably(const fs::path& path, const ByteProducer& produce) {
  beforeWriteStep();
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) fail(path, "cannot be written");
  writeFlushAndClose(fd, path, produce);
}

std::optional<FilePermissions> filePermissions(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // The mask drops the file type bits and keeps permissions, set-id and sticky bits: 0100644
  // becomes 0644.
  return FilePermissions{std::uint32_t(info.st_mode & 07777), std::uint32_t(info.st_uid),
                         std::uint32_t(info.st_gid)};
}

void writeFileDurably(const fs::path& path, std::span<const std::uint8_t> bytes,
                      const std::optional<FilePermissions>& like) {
  if (!like) {
    writeFileDurably(path, bytes);
    return;
  }
  beforeWriteStep();
  // Only the owner's bits at first (the umask may take more away): until
  // the owner and group are the old file's, the group and others of the
  // writer must not be given what the old file's group had.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, like->mode & 0700));
  if (fd.get() < 0) fail(path, "cannot be written");
  // The owner first: chown may clear the set-id bits that fchmod then sets.
  const bool whole = keepOwner(fd.get(), *like, path);
  // A mode of 04755 is given whole when owner and group both match, else as 0755, so a set-id bit
  // never lends the rights of a different owner or group.
  if (::fchmod(fd.get(), like->mode & (whole ? 07777u : 0777u)) != 0) {
    fail(path, "cannot be given the mode of the file it replaces");
  }
  writeFlushAndClose(fd, path, [bytes](const ByteWriter& write) { write(bytes); });
}

bool isReadOnlyFile(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // errno has meaning only after access has failed, hence the order. A read-only file system
  // reports EROFS and so gives false.
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

void renameOver(const fs::path& from, const fs::path& to) {
  beforeWriteStep();
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    // Saved before the two names are formatted, which may change errno. The message names both
    // paths, so fail, which takes one, is not used.
    const int error = errno;
    throw SystemCallError(displayName(to), "cannot be replaced by " + displayName(from), std::strerror(error),
                          error == EACCES || error == EPERM);
  }
}

bool renameIfFree(const fs::path& from, const fs::path& to) {
  beforeWriteStep();
  // link refuses an existing name in the same step that makes the new one, so no other process can
  // slip a file in between a check and a rename.
  if (::link(from.c_str(), to.c_str()) != 0) {
    const int error = errno;
    if (error == EEXIST) return false;
    throw SystemCallError(displayName(to), "cannot be made from " + displayName(from), std::strerror(error),
                          error == EACCES || error == EPERM);
  }
  // A second write step: until it is done the file has both names, and if it throws both remain.
  removeEntry(from);
  return true;
}

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Seconds and nanoseconds join into one number: 2 s and 5 ns give 2000000005.
  return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino),
                      std::uint64_t(info.st_mtim.tv_sec) * 1000000000u + std::uint64_t(info.st_mtim.tv_nsec),
                      std::uint64_t(info.st_size)};
}

void makeFolder(const fs::path& folder) {
  beforeWriteStep();
  if (::mkdir(folder.c_str(), 0777) != 0) fail(folder, "cannot be created");
}

void removeEntry(const fs::path& path) {
  beforeWriteStep();
  if (std::remove(path.c_str()) != 0) fail(path, "cannot be removed");
}

void syncFolder(const fs::path& folder) {
  beforeWriteStep();
  // A folder can only be opened for reading, which is enough for fsync.
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail(folder, "cannot be flushed to disk");
}

OutputNode inspectOutput(const fs::path& path) {
  OutputNode node;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // stat follows links, so a link whose target is gone also counts as missing.
    if (errno == ENOENT) return node;
    fail(path, "cannot be looked up");
  }
  struct stat out {};
  // Device and inode together identify a file, so another path or hard link to the standard output
  // is recognised too.
  node.isStdout = ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == info.st_dev &&
                  out.st_ino == info.st_ino;
  using Kind = OutputNode::Kind;
  node.kind = S_ISDIR(info.st_mode)   ? Kind::folder
              : S_ISREG(info.st_mode) ? Kind::file
              : S_ISBLK(info.st_mode) ? Kind::blockDevice
                                      : Kind::stream;  // FIFO, character device, socket
  node.links = std::uint64_t(info.st_nlink);
  // Only regular files are tested; other kinds keep true, and a refusal shows when they are
  // opened.
  node.writable = node.kind != Kind::file || ::access(path.c_str(), W_OK) == 0;
  return node;
}

fs::path followLinks(const fs::path& path) {
  fs::path at = path;
  // The bound ends a cycle of links, which would otherwise be followed forever. A name that does
  // not exist is no link, so a dangling chain returns its missing target.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) throw ToolError(displayName(path), "cannot be followed: " + ec.message());
    // A link /a/out holding ../b/x leads to /a/../b/x, whatever the working folder is.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  throw ToolError(displayName(path), "is a chain of more than 40 symbolic links");
}

void writeToStream(const fs::path& path, const ByteProducer& produce) {
  if (path.empty()) {
    // Not wrapped in a Descriptor, so the standard output stays open for the rest of the process.
    writePieces(STDOUT_FILENO, "-", produce);
    return;
  }
  beforeWriteStep();
  // No O_CREAT: a stream that went away is not made into a file.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(path, "cannot be written");
  writePieces(fd.get(), path, produce);
  if (::close(fd.release()) != 0) fail(path, "cannot be written");
}

void overwriteInPlace(const fs::path& path, const ByteProducer& produce) {
  beforeWriteStep();
  // Without O_CREAT a missing file is an error. The old bytes are gone once this succeeds, so
  // produce must not read them from this file.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) fail(path, "cannot be written");
  writeFlushAndClose(fd, path, produce);
}

void replaceKeepingMetadata(const fs::path& from, const fs::path& to) {
  struct stat info {};
  if (::stat(to.c_str(), &info) != 0) fail(to, "cannot be looked up");
  beforeWriteStep();
  // The owner first: chown may clear the set-id bits that chmod then sets.
  // Another owner is given only where the system permits it (as root);
  // elsewhere the new file is the writer's, as any rewritten file is.
  if (::chown(from.c_str(), info.st_uid, info.st_gid) != 0 && errno != EPERM) {
    fail(from, "cannot be given the owner of the file it replaces");
  }
  if (::chmod(from.c_str(), info.st_mode & 07777) != 0) {
    fail(from, "cannot be given the mode of the file it replaces");
  }
  // Last, so the name never shows the new file before its mode is set; renameOver announces its
  // own step.
  renameOver(from, to);
}

InputFile::InputFile(const fs::path& path) : path_(path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw ToolError(displayName(path), "no such file");
    fail(path, "cannot be read");
  }
  handle_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    fail(path, "cannot be read");
  }
  // POSIX lets a folder be opened for reading, so it is told apart only here. The descriptor is
  // closed by hand because a constructor that throws runs no destructor.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw ToolError(displayName(path), "is a folder, not a file");
  }
  if (S_ISREG(info.st_mode)) size_ = std::uint64_t(info.st_size);
}

InputFile::~InputFile() { ::close(int(handle_)); }

void InputFile::readUpTo(std::vector<std::uint8_t>& out, std::size_t n) {
  const std::size_t start = out.size();
  // Grown to the full request first, then cut to what came: with 10 bytes held, 100 asked for and
  // 30 left in the file, out ends at 40. A read error also keeps the bytes already received.
  out.resize(start + n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(int(handle_), out.data() + start + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      out.resize(start + got);
      fail(path_, "cannot be read");
    }
    if (r == 0) break;
    got += std::size_t(r);
  }
  out.resize(start + got);
}

bool FolderLock::tryLock(const fs::path& folder, Kind kind) {
  // An older lock goes first: flock ties a lock to its open, so this object's own earlier lock
  // could exclude the new one.
  unlock();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail(folder, "cannot be opened");
  if (::flock(fd, (kind == Kind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    // Kept across close, which may overwrite errno, and put back below for fail to read.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    errno = error;
    fail(folder, "cannot be locked");
  }
  handle_ = fd;
  return true;
}

void FolderLock::unlock() {
  // Closing the descriptor releases the lock, and the -1 left behind makes a repeated call
  // harmless.
  if (handle_ >= 0) ::close(int(std::exchange(handle_, -1)));
}

unsigned usableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  // When the affinity cannot be read, one core is the answer that holds for any process.
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  const int count = CPU_COUNT(&cpus);
  return count > 0 ? unsigned(count) : 1;
}

}  // namespace qz::tool

// The file-system calls whose durability and failures the tool controls
// itself, one implementation per platform: whole files written and flushed
// to disk, renames over an existing name, folder flushes, pieces of a file
// read with its size known up front, and a lock on a folder. Every failure
// throws a ToolError naming the path and carrying the system's own reason.
// Each call that changes the disk is one write step (platform/write_steps.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tool_error.hpp"

namespace qz::tool {

// A failed system call: the ToolError naming its path, with the system's
// own reason kept apart, so a caller that knows better what the person
// asked for can tell it of that instead ("m: cannot be changed: ...").
class SystemCallError : public ToolError {
 public:
  SystemCallError(const std::string& subject, const std::string& what, std::string reason, bool denied)
      : ToolError(subject, what + ": " + reason), reason_(std::move(reason)), denied_(denied) {}
  const std::string& reason() const { return reason_; }
  // Permission was refused (EACCES, EPERM; ERROR_ACCESS_DENIED).
  bool denied() const { return denied_; }

 private:
  std::string reason_;
  bool denied_;
};

// The cores this process may run on (its CPU affinity, as taskset sets it),
// at least 1.
unsigned usableCores();

// Creates or truncates path, writes the bytes and flushes them to disk.
void writeFileDurably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The same for a file made in pieces: produce hands each piece, in order,
// to the writer it is given, so no more than a piece is held at a time.
using ByteWriter = std::function<void(std::span<const std::uint8_t>)>;
using ByteProducer = std::function<void(const ByteWriter&)>;
void writeFileDurably(const std::filesystem::path& path, const ByteProducer& produce);

// What a file that replaces another keeps of it beside the bytes. POSIX:
// its mode bits, owner and group. Windows has none of them: a new file
// takes its folder's security, as any file made there does.
struct FilePermissions {
  std::uint32_t mode = 0, owner = 0, group = 0;
};
// None when there is no such file, or on Windows.
std::optional<FilePermissions> filePermissions(const std::filesystem::path& path);

// writeFileDurably for a file that is to replace one with these
// permissions: made with no more than its mode from the start, then given
// the owner and group where the system permits (as root; a group of the
// writer's own) and the whole mode (the set-id bits only with both), all
// before the first byte, so at no instant may anyone read it who could not
// read the file it replaces.
void writeFileDurably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const std::optional<FilePermissions>& like);

// Whether path is a file whose own permission keeps this process from
// writing it: POSIX its mode (root passes), Windows its read-only
// attribute. A read-only file system is not the file's own: false.
bool isReadOnlyFile(const std::filesystem::path& path);

// Renames from to to in one step, replacing a file already at to.
void renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames from to `to` in one step unless an entry named `to` exists:
// then returns false and from stays. POSIX: a hard link, then from removed.
bool renameIfFree(const std::filesystem::path& from, const std::filesystem::path& to);

// What tells one file from another and one write of it from the next: a
// file put in place by a rename has another index, whatever its time and
// size. POSIX: device, inode, modification time in ns, size. Windows: the
// volume, the file index, the write time in 100 ns, size.
struct FileIdentity {
  std::uint64_t device = 0, index = 0, modified = 0, size = 0;
  bool operator==(const FileIdentity&) const = default;
};
// None when there is no such file or it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// Makes one folder; its parent must exist.
void makeFolder(const std::filesystem::path& folder);

// Removes a file or an empty folder that exists.
void removeEntry(const std::filesystem::path& path);

// Flushes a folder's own entries (names made, renamed or removed) to disk.
// Windows has no such call; there MoveFileEx writes the rename through.
void syncFolder(const std::filesystem::path& folder);

// What an output's path names now, links followed.
struct OutputNode {
  enum class Kind { missing, file, folder, stream, blockDevice };
  Kind kind = Kind::missing;
  std::uint64_t links = 0;  // a file's names (hard links)
  bool isStdout = false;    // the very file or stream the standard output is
  bool writable = true;     // an existing file this process may write
};
OutputNode inspectOutput(const std::filesystem::path& path);

// Where a chain of symbolic links at path ends (path itself when it is no
// link), each relative link taken from its own folder.
std::filesystem::path followLinks(const std::filesystem::path& path);

// Writes produce's pieces to a stream that exists (a FIFO, a character
// device), or to the standard output when path is empty: nothing is made
// or renamed, and nothing is flushed to a disk, as a stream has none.
void writeToStream(const std::filesystem::path& path, const ByteProducer& produce);

// Rewrites an existing file in place with produce's pieces, so that its
// names (hard links), mode and owner stay, and flushes it to disk.
void overwriteInPlace(const std::filesystem::path& path, const ByteProducer& produce);

// Renames from over the existing file to, giving from first what to has
// beside its bytes: POSIX its mode and, where permitted, its owner and
// group; Windows its attributes and security (ReplaceFileW).
void replaceKeepingMetadata(const std::filesystem::path& from, const std::filesystem::path& to);

// A file read in pieces. Opening throws "no such file", "is a folder, not a
// file" or "cannot be read: <reason>".
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The size of a regular file; none for devices and pipes.
  std::optional<std::uint64_t> size() const { return size_; }
  // Appends up to n bytes to out; fewer only at the end of the file.
  void readUpTo(std::vector<std::uint8_t>& out, std::size_t n);

 private:
  std::filesystem::path path_;
  std::intptr_t handle_;
  std::optional<std::uint64_t> size_;
};

// An advisory lock on a folder, held until unlock or destruction and
// released by the system when the process dies. Shared locks exclude
// exclusive ones only. POSIX: flock on the folder itself. Windows:
// LockFileEx on a lock file inside it that is deleted when closed.
class FolderLock {
 public:
  enum class Kind { shared, exclusive };
  FolderLock() = default;
  ~FolderLock() { unlock(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting: false when another process holds a
  // lock that excludes it. On Windows a lock on a folder where no lock
  // file can be made is granted without one: nobody can write there, the
  // holder neither, whose first write then fails.
  bool tryLock(const std::filesystem::path& folder, Kind kind);
  void unlock();

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace qz::tool

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/paths.hpp"
#include "platform/system_files.hpp"
#include "platform/windows_errors.hpp"
#include "tool_error.hpp"
#include "platform/write_steps.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

std::string reasonFor(DWORD error) { return windowsErrorText(error); }

[[noreturn]] void fail(const fs::path& path, const char* what) {
  const DWORD error = GetLastError();
  throw SystemCallError(displayName(path), what, reasonFor(error), error == ERROR_ACCESS_DENIED);
}

// Closes its handle on every way out, including a throw from the caller's producer. The empty mark
// is INVALID_HANDLE_VALUE, which CreateFileW returns on failure, and not null.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  // Gives up ownership, so that the caller can close the handle and check the result without the
  // destructor closing it again.
  HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE h_;
};

// Lets other programs read, write, rename or delete the file while the tool has it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kChunk = 1u << 24;  // WriteFile and ReadFile take 32-bit counts
// One fixed name in the folder, so that all processes locking it meet at the same file.
constexpr const wchar_t* kLockFile = L".qzmap-lock";

void writeAll(HANDLE file, const fs::path& path, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    beforeWriteStep();
    // The minimum is taken in size_t before narrowing, since a remainder of exactly 4 GiB would
    // become 0 as a DWORD. A piece of 40 MiB goes out as 16, 16 and 8 MiB, each one a write step.
    const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, kChunk));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr)) {
      fail(path, "cannot be written");
    }
    // Advances by what was really written, so a short write is continued from where it stopped.
    done += wrote;
  }
}

// Writes each piece produce hands out, as it comes.
void writePieces(HANDLE handle, const fs::path& path, const ByteProducer& produce) {
  // A piece is fully written before the writer returns, so the producer may reuse its buffer; the
  // writer must not be kept after produce returns.
  produce([&](std::span<const std::uint8_t> piece) { writeAll(handle, path, piece); });
}

// Writes produce's pieces to the open file, flushes them to disk and closes it.
void writeFlushAndClose(Handle& file, const fs::path& path, const ByteProducer& produce) {
  writePieces(file.get(), path, produce);
  beforeWriteStep();
  // The flush needs the handle still open, so it comes before the close.
  if (!FlushFileBuffers(file.get())) fail(path, "cannot be flushed to disk");
  if (!CloseHandle(file.release())) fail(path, "cannot be written");
}

// Opens what path names, following links, to ask about it: nothing is
// read or written, so a pipe's other end is not waited for.
HANDLE openToInspect(const fs::path& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW cannot open a folder.
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file index is unique only within its volume, so the volume's serial number has to match too.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

void writeFileDurably(const fs::path& path, std::span<const std::uint8_t> bytes) {
  writeFileDurably(path, [bytes](const ByteWriter& write) { write(bytes); });
}

void writeFileDurably(const fs::path& path, const ByteProducer& produce) {
  beforeWriteStep();
  // Share mode 0 keeps others from opening the file until it is closed, and makes the call fail if
  // another program has it open in a conflicting way. CREATE_ALWAYS empties an existing file
  // before produce runs.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) fail(path, "cannot be written");
  writeFlushAndClose(file, path, produce);
}

std::optional<FilePermissions> filePermissions(const fs::path&) { return std::nullopt; }

void writeFileDurably(const fs::path& path, std::span<const std::uint8_t> bytes,
                      const std::optional<FilePermissions>&) {
  writeFileDurably(path, bytes);
}

bool isReadOnlyFile(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
}

namespace {

// Windows refuses to replace a file while any handle is open on it, even
// one that shares deletion: another program that only looks (a viewer
// reading a file's identity, an indexer, a virus scanner) makes a rename
// fail for a moment. Such a refusal is tried again for up to a second.
bool moveReplacing(const fs::path& from, const fs::path& to) {
  // 100 tries with 99 pauses of 10 ms between them make about one second.
  constexpr int kTries = 100;
  for (int i = 1;; ++i) {
    // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of turning into
    // a copy, which would not be one step.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = GetLastError();
    // A lasting lack of permission gives the same code as a brief one, so it is reported only
    // after all the tries.
    const bool momentary = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!momentary || i == kTries) {
      // The caller reads the reason from the last error once false is returned.
      SetLastError(error);
      return false;
    }
    Sleep(10);
  }
}

}  // namespace

void renameOver(const fs::path& from, const fs::path& to) {
  beforeWriteStep();
  if (!moveReplacing(from, to)) {
    const DWORD error = GetLastError();
    throw SystemCallError(displayName(to), "cannot be replaced by " + displayName(from), reasonFor(error),
                          error == ERROR_ACCESS_DENIED);
  }
}

bool renameIfFree(const fs::path& from, const fs::path& to) {
  beforeWriteStep();
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  throw SystemCallError(displayName(to), "cannot be made from " + displayName(from), reasonFor(error),
                        error == ERROR_ACCESS_DENIED);
}

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // The handle is closed before the result is looked at, so neither return leaks it.
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known) return std::nullopt;
  // Joins two 32-bit halves: high 1 and low 5 give 4294967301. The high half is widened first, as
  // shifting a DWORD by 32 is undefined.
  const auto join = [](DWORD high, DWORD low) { return std::uint64_t(high) << 32 | low; };
  return FileIdentity{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                      join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
                      join(info.nFileSizeHigh, info.nFileSizeLow)};
}

void makeFolder(const fs::path& folder) {
  beforeWriteStep();
  if (!CreateDirectoryW(folder.c_str(), nullptr)) fail(folder, "cannot be created");
}

void removeEntry(const fs::path& path) {
  beforeWriteStep();
  // Folders and files need different calls. For a missing path the attributes come back with all
  // bits set, so RemoveDirectoryW is tried and its failure supplies the reason.
  const bool folder = GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY;
  if (!(folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str()))) {
    fail(path, "cannot be removed");
  }
}

// The step is announced although there is nothing to flush, so callers pass the same point as on
// POSIX.
void syncFolder(const fs::path&) { beforeWriteStep(); }

OutputNode inspectOutput(const fs::path& path) {
  OutputNode node;
  Handle h(openToInspect(path));
  if (h.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The second code means that a parent folder is missing, which also counts as nothing there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return node;
    SetLastError(error);
    fail(path, "cannot be looked up");
  }
  const DWORD type = GetFileType(h.get());
  if (type != FILE_TYPE_DISK) {  // NUL, CON, a pipe
    node.kind = OutputNode::Kind::stream;
    return node;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) fail(path, "cannot be looked up");
  const bool folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  node.kind = folder ? OutputNode::Kind::folder : OutputNode::Kind::file;
  node.links = info.nNumberOfLinks;
  // On a folder the read-only attribute does not stop files being made inside it, so it is ignored
  // there.
  node.writable = folder || !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  BY_HANDLE_FILE_INFORMATION out{};
  const HANDLE stdoutHandle = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetStdHandle gives null when the process has no standard output and INVALID_HANDLE_VALUE on an
  // error, so both are ruled out before the handle is used.
  node.isStdout = stdoutHandle && stdoutHandle != INVALID_HANDLE_VALUE &&
                  GetFileType(stdoutHandle) == FILE_TYPE_DISK &&
                  GetFileInformationByHandle(stdoutHandle, &out) && sameFile(info, out);
  return node;
}

// The system resolves every link on the way when it opens the file; the
// final name it opened is where the links end (under Wine too, where a
// POSIX symbolic link looks like the file it points to).
fs::path followLinks(const fs::path& path) {
  Handle h(openToInspect(path));
  if (h.get() == INVALID_HANDLE_VALUE) return path;  // nothing there yet, or a dangling link
  std::wstring final(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h.get(), final.data(), DWORD(final.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // On success n leaves out the closing null; when the buffer is too small it is the size needed,
  // and so not below final.size(). Either failure returns the path as given.
  if (n == 0 || n >= final.size()) return path;
  final.resize(n);
  // Turns \\?\UNC\server\share\a into \\server\share\a. This has to be tested before the shorter
  // prefix, which matches as well and would leave UNC\server\share\a.
  if (final.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + final.substr(8));
  if (final.starts_with(L"\\\\?\\")) return fs::path(final.substr(4));
  return fs::path(final);
}

void writeToStream(const fs::path& path, const ByteProducer& produce) {
  if (path.empty()) {
    // The standard output is borrowed: it is neither wrapped in a Handle nor closed.
    writePieces(GetStdHandle(STD_OUTPUT_HANDLE), "-", produce);
    return;
  }
  beforeWriteStep();
  // OPEN_EXISTING makes a stream that went away an error instead of creating a file in its place.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) fail(path, "cannot be written");
  writePieces(file.get(), path, produce);
  if (!CloseHandle(file.release())) fail(path, "cannot be written");
}

void overwriteInPlace(const fs::path& path, const ByteProducer& produce) {
  beforeWriteStep();
  // TRUNCATE_EXISTING keeps the file, its names, attributes and security.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  // TRUNCATE_EXISTING fails when there is no such file. When it succeeds, the old bytes are gone
  // before produce is called.
  if (file.get() == INVALID_HANDLE_VALUE) fail(path, "cannot be written");
  writeFlushAndClose(file, path, produce);
}

void replaceKeepingMetadata(const fs::path& from, const fs::path& to) {
  // Metadata and replacement are one call here, and so one write step. The null backup name means
  // that no copy of the old file is kept.
  beforeWriteStep();
  // ReplaceFileW gives the new file the old one's attributes and security
  // (its owner where permitted) and replaces it in one step.
  if (!ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                    REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                    nullptr)) {
    const std::string reason = reasonFor(GetLastError());
    throw ToolError(displayName(to), "cannot be replaced by " + displayName(from) + ": " + reason);
  }
}

InputFile::InputFile(const fs::path& path) : path_(path) {
  std::error_code ec;
  // Asked first, because opening a folder without backup semantics is refused as access denied,
  // which would hide the real cause.
  if (fs::is_directory(path, ec)) throw ToolError(displayName(path), "is a folder, not a file");
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      throw ToolError(displayName(path), "no such file");
    }
    SetLastError(error);
    fail(path, "cannot be read");
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  LARGE_INTEGER size{};
  // Pipes and devices are left without a size, and so is a disk file whose size cannot be read;
  // neither is an error here.
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size)) {
    size_ = std::uint64_t(size.QuadPart);
  }
}

InputFile::~InputFile() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

// Grows out by n first and trims it to what arrived, keeping the bytes that were there before. A
// short read does not end the loop; only the end of the file or a failure does.
void InputFile::readUpTo(std::vector<std::uint8_t>& out, std::size_t n) {
  const std::size_t start = out.size();
  out.resize(start + n);
  std::size_t got = 0;
  while (got < n) {
    DWORD read = 0;
    const DWORD want = DWORD(std::min<std::size_t>(n - got, kChunk));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out.data() + start + got, want, &read,
                  nullptr)) {
      // A pipe whose writing end was closed reports ERROR_BROKEN_PIPE, which is its normal end.
      if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) break;
      out.resize(start + got);
      fail(path_, "cannot be read");
    }
    if (read == 0) break;
    got += read;
  }
  out.resize(start + got);
}

bool FolderLock::tryLock(const fs::path& folder, Kind kind) {
  unlock();
  const fs::path path = folder / kLockFile;
  // Every holder opens the file deleting it on close, so the last one to
  // close it, or to die, takes it away: no lock file outlives its locks.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll,
                               nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Pending deletion: the last holder is closing it right now.
    if (error == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return false;
    }
    // No lock file can be made: nobody writes there, this run neither (an
    // edit that changes nothing succeeds; one that writes fails there).
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return true;
    SetLastError(error);
    fail(folder, "cannot be locked");
  }
  OVERLAPPED whole{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == Kind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    SetLastError(error);
    fail(folder, "cannot be locked");
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void FolderLock::unlock() {
  // Closing the handle releases the lock and lets the system delete the file once no other holder
  // has it open. The exchange makes a second unlock harmless.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, -1)));
}

unsigned usableCores() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  unsigned count = 0;
  // Each round clears the lowest set bit, so the mask 1011 goes to 1010, 1000 and 0, giving 3. A
  // zero mask was answered above, so the count is at least 1.
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

}  // namespace qz::tool

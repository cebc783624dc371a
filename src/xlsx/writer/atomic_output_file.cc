#include "xlsx/writer/atomic_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

#include "table/errors.h"

namespace tabloom {

// A temporary file that a signal must remove: the directory it is in and its
// name there.
struct PendingOutputFile {
  int directory_fd = -1;
  std::string name;
  bool registered = false;
};

namespace {

// Temporary files that exist right now. The signal handler takes entries out
// with an atomic exchange, so it never races with `Unregister`: whichever
// side takes an entry owns it.
constexpr std::size_t kPendingSlots = 16;
std::array<std::atomic<PendingOutputFile*>, kPendingSlots> pending_files{};

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

void RemovePendingFiles(int signal_number) {
  for (std::atomic<PendingOutputFile*>& slot : pending_files) {
    if (PendingOutputFile* pending = slot.exchange(nullptr)) {
      unlinkat(pending->directory_fd, pending->name.c_str(), 0);
    }
  }
  // SA_RESETHAND restored the default action; the signal is blocked until
  // the handler returns and then ends the process with the usual status.
  raise(signal_number);
}

// Installs the handler for each signal that has its default action; a
// signal the user ignores (as under nohup) stays ignored, and one with a
// handler of its own keeps it.
void InstallSignalHandlers() {
  for (const int signal_number : kCleanupSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingFiles;
    sigemptyset(&action.sa_mask);
    for (const int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    sigaction(signal_number, &action, nullptr);
  }
}

void Register(PendingOutputFile* pending) {
  pending->registered = true;
  for (std::atomic<PendingOutputFile*>& slot : pending_files) {
    PendingOutputFile* expected = nullptr;
    if (slot.compare_exchange_strong(expected, pending)) return;
  }
  // More files at once than slots: this one is still removed on every
  // failure, only not on a signal.
  pending->registered = false;
}

// Takes `pending` out of the registry; true when the caller now owns it.
// False when the signal handler took it first: the process is ending, and
// the handler removes the file.
bool Unregister(PendingOutputFile* pending) {
  if (!pending->registered) return true;
  for (std::atomic<PendingOutputFile*>& slot : pending_files) {
    PendingOutputFile* expected = pending;
    if (slot.compare_exchange_strong(expected, nullptr)) return true;
  }
  return false;
}

std::string SystemMessage(int error) {
  return std::error_code(error, std::system_category()).message();
}

std::string_view FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "a special file";
}

void CloseQuietly(int fd) {
  if (fd >= 0) close(fd);
}

// Splits `path` at its last '/' into the directory ("." when there is none)
// and the file name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The longest file name the directory takes, in bytes.
std::size_t MaxFileNameBytes(int directory_fd) {
  const long name_max = fpathconf(directory_fd, _PC_NAME_MAX);
  return name_max > 0 ? static_cast<std::size_t>(name_max) : 255;
}

// A hidden name for the temporary file of `file_name`, no longer than the
// directory allows, so that any name that can be created as the output can
// be prepared beside it. The suffix only makes collisions unlikely; the file
// is created exclusively and another suffix tried on a clash.
std::string TemporaryName(std::string file_name, std::size_t max_bytes) {
  static std::atomic<std::uint64_t> counter{0};
  constexpr std::size_t kSuffixLength = 8;
  std::uint64_t bits =
      static_cast<std::uint64_t>(getpid()) * std::uint64_t{0x9E3779B97F4A7C15} ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter.fetch_add(1) << 40);
  std::string suffix = ".";
  constexpr std::string_view kDigits = "abcdefghijklmnopqrstuvwxyz012345";
  for (std::size_t i = 0; i < kSuffixLength; ++i, bits >>= 5) suffix += kDigits[bits & 31];

  const std::size_t room = max_bytes > 16 ? max_bytes - 1 - suffix.size() : 4;
  if (file_name.size() > room) {
    std::size_t cut = room;
    // Move the cut back to the start of a character: no UTF-8 sequence is split.
    while (cut > 0 && (static_cast<unsigned char>(file_name[cut]) & 0xC0) == 0x80) --cut;
    file_name.resize(cut);
  }
  return "." + file_name + suffix;
}

// The path the kernel resolved `fd` to, through the process's own file
// descriptor table; empty when /proc is not mounted.
std::string ResolvedPath(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(4096, '\0');
  const ssize_t length = readlink(link.c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(length));
  return path;
}

}  // namespace

OutputFileCalls OutputFileCalls::System() {
  return OutputFileCalls{
      [](int directory, const char* name) {
        // Mode 0666 lets the kernel apply the umask as for any new file.
        return openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      },
      [](int fd) { return fsync(fd); },
      [](int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
        return renameat2(from_directory, from, to_directory, to, flags);
      }};
}

AtomicOutputFile::AtomicOutputFile(std::string output_path, std::string noun, OutputFileCalls calls)
    : output_path_(std::move(output_path)), noun_(std::move(noun)), calls_(calls) {
  // In place before the temporary file can exist, so that no signal finds a
  // file it does not know of.
  InstallSignalHandlers();

  // The target as the kernel resolves it: O_PATH opens without reading, so a
  // FIFO or a device is looked at, never opened for real.
  std::string target_path = output_path_;
  const int probe = open(output_path_.c_str(), O_PATH | O_CLOEXEC);
  if (probe >= 0) {
    struct stat checked {};
    const bool stat_ok = fstat(probe, &checked) == 0;
    const int stat_error = errno;
    struct stat link {};
    const bool is_link = lstat(output_path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (stat_ok && is_link) target_path = ResolvedPath(probe);
    CloseQuietly(probe);
    if (!stat_ok) Fail("create", stat_error);
    if (target_path.empty()) Fail("create", ENOENT);
    replaces_ = true;
    checked_device_ = checked.st_dev;
    checked_inode_ = checked.st_ino;
  } else if (errno == ENOENT) {
    struct stat link {};
    if (lstat(output_path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      throw InvalidOperationError("Could not create the " + noun_ + " '" + output_path_ +
                                  "': it is a symbolic link to a missing file.");
    }
  } else {
    Fail("create", errno);
  }

  auto [directory, name] = SplitPath(target_path);
  if (name.empty()) Fail("create", EISDIR);
  directory_fd_ = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) Fail("create", errno);
  target_name_ = std::move(name);

  // From here on the target is only ever the name inside this directory, and
  // only while it is the file looked at above (or still absent).
  struct stat existing {};
  if (fstatat(directory_fd_, target_name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!replaces_ || existing.st_dev != checked_device_ || existing.st_ino != checked_inode_) {
      FailChanged();
    }
  } else if (errno != ENOENT || replaces_) {
    const int error = errno;
    if (replaces_) FailChanged();
    Discard();
    Fail("create", error);
  }
  if (replaces_) {
    if (!S_ISREG(existing.st_mode)) {
      Discard();
      throw InvalidOperationError("Could not replace the " + noun_ + " '" + output_path_ +
                                  "': it is " + std::string(FileKind(existing.st_mode)) +
                                  ", not a regular file.");
    }
    // Root may write anything; a file nobody may write is still not meant
    // to be replaced.
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      Discard();
      throw InvalidOperationError("Could not replace the " + noun_ + " '" + output_path_ +
                                  "': it is read-only.");
    }
    if (faccessat(directory_fd_, target_name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) !=
        0) {
      const int error = errno;
      Discard();
      Fail("create", error);
    }
  }

  const std::size_t max_bytes = MaxFileNameBytes(directory_fd_);
  if (target_name_.size() > max_bytes) {
    Discard();
    Fail("create", ENAMETOOLONG);
  }
  constexpr int kAttempts = 64;
  int error = 0;
  for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
    auto pending = std::make_unique<PendingOutputFile>();
    pending->directory_fd = directory_fd_;
    pending->name = TemporaryName(target_name_, max_bytes);
    // Registered before the file exists: a signal in between finds nothing
    // to remove, never a file left behind.
    Register(pending.get());
    pending_ = pending.release();
    fd_ = calls_.create(directory_fd_, pending_->name.c_str());
    if (fd_ >= 0) break;
    error = errno;
    // Someone else's file of that name stays; only the entry goes.
    if (PendingOutputFile* taken = std::exchange(pending_, nullptr); Unregister(taken)) {
      delete taken;
    }
    if (error != EEXIST) break;
  }
  if (fd_ < 0) {
    Discard();
    Fail("create", error);
  }

  if (replaces_) {
    // chown clears set-id bits, so the mode comes after the owner; set-id
    // bits are not carried over to a workbook.
    if ((geteuid() == 0 && fchown(fd_, existing.st_uid, existing.st_gid) != 0) ||
        fchmod(fd_, existing.st_mode & 0777) != 0) {
      const int chown_error = errno;
      Discard();
      Fail("create", chown_error);
    }
  }
}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

void AtomicOutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void AtomicOutputFile::Commit() {
  // The bytes are on disk before the name moves, so that a crash never
  // leaves an empty or partial file under the target's name.
  if (calls_.sync(fd_) != 0) Fail("write", errno);
  // close() reports late write errors of some file systems.
  if (close(std::exchange(fd_, -1)) != 0) Fail("write", errno);
  struct stat found {};
  if (fstatat(directory_fd_, target_name_.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0
          ? !replaces_ || found.st_dev != checked_device_ || found.st_ino != checked_inode_
          : errno != ENOENT || replaces_) {
    FailChanged();
  }
  // A new file must not replace one that appeared meanwhile; a file system
  // that cannot refuse that (EINVAL) gets the plain move the check allowed.
  const unsigned flags = replaces_ ? 0 : RENAME_NOREPLACE;
  int moved = calls_.rename(directory_fd_, pending_->name.c_str(), directory_fd_,
                            target_name_.c_str(), flags);
  if (moved != 0 && errno == EINVAL && flags != 0) {
    moved = calls_.rename(directory_fd_, pending_->name.c_str(), directory_fd_,
                          target_name_.c_str(), 0);
  }
  if (moved != 0) {
    if (errno == EEXIST) FailChanged();
    Fail("replace", errno);
  }
  if (PendingOutputFile* pending = std::exchange(pending_, nullptr); Unregister(pending)) {
    delete pending;
  }
  // The rename is durable only once the directory is synced. An O_PATH
  // descriptor cannot be synced, so the directory is opened for reading; a
  // directory the user may not read, or a file system that cannot sync
  // directories, gives up that last step quietly.
  const int directory = openat(directory_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    const bool synced = calls_.sync(directory) == 0 || errno == EINVAL;
    const int error = errno;
    CloseQuietly(directory);
    if (!synced) Fail("replace", error);
  }
  CloseQuietly(std::exchange(directory_fd_, -1));
}

void AtomicOutputFile::Discard() noexcept {
  CloseQuietly(std::exchange(fd_, -1));
  PendingOutputFile* pending = std::exchange(pending_, nullptr);
  if (pending != nullptr && Unregister(pending)) {
    unlinkat(directory_fd_, pending->name.c_str(), 0);
    delete pending;
  }
  CloseQuietly(std::exchange(directory_fd_, -1));
}

void AtomicOutputFile::Fail(std::string_view action, int error) const {
  throw InvalidOperationError("Could not " + std::string(action) + " the " + noun_ + " '" +
                              output_path_ + "': " + SystemMessage(error) + ".");
}

void AtomicOutputFile::FailChanged() {
  Discard();
  throw InvalidOperationError("Could not replace the " + noun_ + " '" + output_path_ +
                              "': it changed while it was being checked.");
}

}  // namespace tabloom

// An output file that appears whole or not at all: bytes go to a hidden
// temporary file beside the target, which replaces the target only when
// `Commit` is called after the last byte.
#ifndef TABLOOM_XLSX_ATOMIC_OUTPUT_FILE_H_
#define TABLOOM_XLSX_ATOMIC_OUTPUT_FILE_H_

#include <string>
#include <string_view>

#include "xlsx/package/byte_sink.h"

namespace tabloom {

struct PendingOutputFile;

/// The calls that create the temporary file, make it durable and move it
/// into place, replaceable so that a test can see their order or act between
/// them. Each returns as the system call does, -1 with `errno` set on failure.
struct OutputFileCalls {
  /// Creates `name` in `directory` exclusively, for writing; returns its fd.
  int (*create)(int directory, const char* name);
  int (*sync)(int fd);
  int (*rename)(int from_directory, const char* from, int to_directory, const char* to,
                unsigned flags);

  /// openat (mode 0666 less the umask, never through a link), fsync and
  /// renameat2.
  static OutputFileCalls System();
};

class AtomicOutputFile final : public ByteSink {
 public:
  /// Prepares to write `output_path`. A symbolic link at `output_path` is
  /// followed by the kernel, so the file it leads to is replaced and the link
  /// stays. The temporary file is created with mode 0666 less the umask; a
  /// replaced file's permission bits are kept, and, when running as root,
  /// its owner and group too.
  ///
  /// Throws `InvalidOperationError` and leaves nothing behind when
  ///   - the target exists and is not a regular file: "Could not replace the
  ///     output file '<path>': it is a <directory / FIFO / socket /
  ///     character device / block device>, not a regular file.";
  ///   - the target has no write permission bit, whoever runs: "Could not
  ///     replace the output file '<path>': it is read-only.";
  ///   - `output_path` is a symbolic link that leads to no file: "Could not
  ///     create the output file '<path>': it is a symbolic link to a missing
  ///     file.";
  ///   - the file checked is not the one found again in its directory (a
  ///     folder on the way was swapped, or a file appeared where there was
  ///     none): "Could not replace the output file '<path>': it changed while
  ///     it was being checked.";
  ///   - anything else fails: "Could not create the output file '<path>':
  ///     <system message>."
  ///
  /// The target is looked up once: its directory is opened and every later
  /// check and change (the temporary file, its owner and mode, the move) acts
  /// on the file found by name inside that one directory, so that swapping a
  /// folder on the way can neither redirect the replacement nor skip a check.
  ///
  /// Until `Commit` succeeds, SIGINT, SIGTERM and SIGHUP remove the
  /// temporary file before they end the process as they normally would; the
  /// handlers are in place before the file exists. `noun` names the file in
  /// messages ("output file", "profile file").
  explicit AtomicOutputFile(std::string output_path, std::string noun = "output file",
                            OutputFileCalls calls = OutputFileCalls::System());

  /// Removes the temporary file unless `Commit` succeeded; an existing file
  /// at the target is then left untouched.
  ~AtomicOutputFile() override;

  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  /// Appends `bytes` to the temporary file. Throws `InvalidOperationError`
  /// ("Could not write the output file '<path>': <system message>.").
  /// REQUIRES: `Commit` has not been called.
  void Write(std::string_view bytes) override;

  /// Syncs the temporary file to disk, moves it over the target (after
  /// checking once more that the target is the file checked at the start, or
  /// still absent) and syncs the directory. Throws `InvalidOperationError` ("Could not write /
  /// replace the output file '<path>': <system message>."); when the move
  /// itself failed, the temporary file is gone and the target untouched.
  /// REQUIRES: called at most once.
  void Commit();

 private:
  [[noreturn]] void Fail(std::string_view action, int error) const;
  [[noreturn]] void FailChanged();
  void Discard() noexcept;

  std::string output_path_;
  std::string noun_;
  OutputFileCalls calls_;
  int directory_fd_ = -1;
  std::string target_name_;
  // The device and inode of the file to replace; `replaces_` is false when
  // the target did not exist.
  bool replaces_ = false;
  unsigned long long checked_device_ = 0;
  unsigned long long checked_inode_ = 0;
  int fd_ = -1;
  // The temporary file's name, shared with the signal handler while the file
  // exists.
  PendingOutputFile* pending_ = nullptr;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_ATOMIC_OUTPUT_FILE_H_

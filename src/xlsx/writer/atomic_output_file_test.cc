/*
 * Tests AtomicOutputFile against real files in a scratch folder. After each run they check the
 * target's bytes, mode and owner, and the folder listing, so that a leftover temporary file shows
 * up as an extra entry. Refusals are matched against the exact InvalidOperationError messages the
 * header promises. Several tests fork a child, either to swap a folder in a loop or to deliver
 * SIGINT, SIGTERM or SIGHUP, and judge the child by how it ended. The commit-order test swaps in
 * OutputFileCalls wrappers that append to one global trace and can fail a chosen sync with EIO.
 */
#include "xlsx/writer/atomic_output_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "table/errors.h"
#include "xlsx/testing/writer_test_support.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The umask can only be read by setting it, so it is set to 0 and put back at once; 0666 less this
// mask is the mode a new file should get, e.g. 0644 under a mask of 022.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// stat follows links; on failure the test is marked failed but goes on, and the caller gets an
// all-zero struct.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

class AtomicOutputFileTest : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return scratch_.path() / name; }

  test_support::TemporaryFolder scratch_;
};

// Both writes must land in order in one file; before Commit the folder's only entry is the
// temporary file, whose leading dot hides it. Masking with 07777 also compares the setuid, setgid
// and sticky bits.
TEST_F(AtomicOutputFileTest, NewFileAppearsOnlyOnCommitWithTheUsualMode) {
  const fs::path path = Path("out.xlsx");
  {
    AtomicOutputFile file(path.string());
    file.Write("hello ");
    file.Write("world");
    EXPECT_FALSE(fs::exists(path)) << "nothing at the target before the commit";
    ASSERT_EQ(scratch_.List().size(), 1u);
    EXPECT_EQ(scratch_.List()[0].front(), '.') << "the temporary file is hidden";
    file.Commit();
  }
  EXPECT_EQ(test_support::ReadFile(path), "hello world");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0666 & ~CurrentUmask());
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

// With no Commit, the destructor must remove the temporary file and leave the old bytes in place.
TEST_F(AtomicOutputFileTest, DroppedBeforeCommitLeavesTheOldFile) {
  const fs::path path = Path("out.xlsx");
  test_support::WriteFile(path, "what the user had");
  {
    AtomicOutputFile file(path.string());
    file.Write("half a workbook");
  }
  EXPECT_EQ(test_support::ReadFile(path), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

// A link to something that is not a regular file would otherwise have the
// FIFO or device replaced by a regular file (or written into).
TEST_F(AtomicOutputFileTest, TargetsThatAreNoRegularFileAreRefused) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
  fs::create_directory(Path("folder"));
  // Binding the socket creates a socket node at its path; closing the descriptor later leaves that
  // node in the folder.
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = Path("socket").string();
  // Requiring the path to be strictly shorter than sun_path leaves room for strcpy's terminating
  // null.
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Relative link targets resolve from the link's own folder; link-to-link reaches the FIFO in two
  // hops, and link-to-folder uses an absolute target.
  fs::create_symlink("fifo", Path("link-to-fifo.xlsx"));
  fs::create_symlink("link-to-fifo.xlsx", Path("link-to-link.xlsx"));
  fs::create_symlink(Path("folder"), Path("link-to-folder.xlsx"));

  struct Case {
    const char* name;
    const char* kind;
  };
  const Case cases[] = {
      {"fifo", "a FIFO"},
      {"folder", "a directory"},
      {"socket", "a socket"},
      {"link-to-fifo.xlsx", "a FIFO"},
      {"link-to-link.xlsx", "a FIFO"},
      {"link-to-folder.xlsx", "a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name).string();
    // Only the constructor runs inside the lambda; the message must name the path as given, even
    // when a link was followed to find the kind.
    EXPECT_THAT([&] { AtomicOutputFile file(path); },
                ThrowsMessage<InvalidOperationError>(StrEq("Could not replace the output file '" +
                                                           path + "': it is " + c.kind +
                                                           ", not a regular file.")));
  }
  close(socket_fd);
  // After every refusal the FIFO is still a FIFO, the link is still a link, and no temporary file
  // was left beside them.
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_symlink(Path("link-to-fifo.xlsx")));
  EXPECT_THAT(scratch_.List(), ElementsAre("fifo", "folder", "link-to-fifo.xlsx",
                                           "link-to-folder.xlsx", "link-to-link.xlsx", "socket"));
}

TEST_F(AtomicOutputFileTest, LinksAreFollowedToTheFileTheyLeadTo) {
  fs::create_directory(Path("data"));
  test_support::WriteFile(Path("data/real.xlsx"), "old");
  fs::create_symlink("data/real.xlsx", Path("one.xlsx"));
  fs::create_symlink("one.xlsx", Path("two.xlsx"));
  {
    // The path is two links deep; the replacement must reach data/real.xlsx while both links stay
    // links.
    AtomicOutputFile file(Path("two.xlsx").string());
    file.Write("new");
    file.Commit();
  }
  EXPECT_EQ(test_support::ReadFile(Path("data/real.xlsx")), "new");
  EXPECT_TRUE(fs::is_symlink(Path("one.xlsx")));
  EXPECT_TRUE(fs::is_symlink(Path("two.xlsx")));
  // The listing covers only the top level, so it shows that nothing was added beside the links.
  EXPECT_THAT(scratch_.List(), ElementsAre("data", "one.xlsx", "two.xlsx"));

  // The link leads into a folder that does not exist, so there is no file to check, and the
  // message says "create" rather than "replace".
  fs::create_symlink("nowhere/missing.xlsx", Path("dangling.xlsx"));
  const std::string dangling = Path("dangling.xlsx").string();
  EXPECT_THAT(
      [&] { AtomicOutputFile file(dangling); },
      ThrowsMessage<InvalidOperationError>(StrEq("Could not create the output file '" + dangling +
                                                 "': it is a symbolic link to a missing file.")));
}

// Replacing a file keeps who may read it; as root the owner and group stay
// too, instead of passing to root.
TEST_F(AtomicOutputFileTest, ReplacedFileKeepsModeAndOwner) {
  struct Case {
    mode_t mode;
  };
  // 0200 gives the owner write but not read, so the file is not read-only; the mode must still
  // carry over unchanged.
  const Case cases[] = {{0600}, {0640}, {0664}, {0200}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const fs::path path = Path("out.xlsx");
    test_support::WriteFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    constexpr uid_t kNobody = 65534;
    // Giving the file to another user needs root; when not root, only the mode is compared.
    if (root) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    {
      AtomicOutputFile file(path.string());
      file.Write("new");
      file.Commit();
    }
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    if (root) {
      EXPECT_EQ(info.st_uid, kNobody);
      EXPECT_EQ(info.st_gid, kNobody);
    }
    EXPECT_EQ(test_support::ReadFile(path), "new");
    // Removed so that each case starts from a fresh file with the default owner.
    fs::remove(path);
  }
}

// No write bit at all means read-only even for root, who could write it.
TEST_F(AtomicOutputFileTest, ReadOnlyFileIsRefusedWhoeverRuns) {
  const fs::path path = Path("out.xlsx");
  test_support::WriteFile(path, "what the user had");
  fs::create_symlink("out.xlsx", Path("link.xlsx"));
  // 0444 clears all three write bits, and the refusal is the same whether the path is the file
  // itself or a link to it.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  for (const fs::path& given : {path, Path("link.xlsx")}) {
    SCOPED_TRACE(given);
    EXPECT_THAT(
        [&] { AtomicOutputFile file(given.string()); },
        ThrowsMessage<InvalidOperationError>(
            StrEq("Could not replace the output file '" + given.string() + "': it is read-only.")));
  }
  EXPECT_EQ(test_support::ReadFile(path), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("link.xlsx", "out.xlsx"));
}

// A user who controls the output's folder keeps exchanging the folder that
// the output link leads into with a link to a folder of someone else's. The
// file there must neither be replaced behind its read-only mode nor take the
// decoy's owner and mode: every check and every change has to act on one
// directory.
TEST_F(AtomicOutputFileTest, SwappedDirectoryNeverRedirectsTheReplacement) {
  // report.xlsx leads to sub/passwd, and swap is a link to the victim folder. Exchanging the names
  // sub and swap makes sub alternately the real folder, holding the writable decoy, or a link to
  // the victim folder, holding a read-only file. A check made through one and a change made
  // through the other would replace the victim.
  const bool root = geteuid() == 0;
  constexpr uid_t kRacer = 65534;
  const fs::path victim_dir = Path("victim");
  const fs::path victim = victim_dir / "passwd";
  const fs::path shared = Path("shared");
  fs::create_directory(victim_dir);
  test_support::WriteFile(victim, "victim");
  ASSERT_EQ(chmod(victim.c_str(), 0444), 0);
  fs::create_directories(shared / "sub");
  test_support::WriteFile(shared / "sub" / "passwd", "decoy");
  ASSERT_EQ(chmod((shared / "sub" / "passwd").c_str(), 0666), 0);
  fs::create_symlink("sub/passwd", shared / "report.xlsx");
  fs::create_symlink("../victim", shared / "swap");
  if (root) {
    // The racer runs as another user, who owns only the shared folder.
    ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
    for (const fs::path& owned : {shared, shared / "sub", shared / "sub" / "passwd"}) {
      ASSERT_EQ(chown(owned.c_str(), kRacer, kRacer), 0);
    }
    ASSERT_EQ(lchown((shared / "swap").c_str(), kRacer, kRacer), 0);
  }
  const struct stat before = StatOf(victim);

  // The child never returns. It exchanges the two names until the SIGKILL below, and it exits with
  // status 2 if it cannot drop to the other user; the group is set first, while setgid is still
  // allowed.
  const pid_t racer = fork();
  ASSERT_GE(racer, 0);
  if (racer == 0) {
    if (root && (setgid(kRacer) != 0 || setuid(kRacer) != 0)) _exit(2);
    const std::string sub = (shared / "sub").string();
    const std::string swap = (shared / "swap").string();
    for (;;) renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  }
  const std::string output = (shared / "report.xlsx").string();
  constexpr int kRuns = 3000;
  int replaced = 0;
  // Each run either commits or is refused. The loop stops as soon as the victim's bytes change, so
  // the broken state is what the checks below see.
  for (int run = 0; run < kRuns; ++run) {
    try {
      AtomicOutputFile file(output);
      file.Write("workbook");
      file.Commit();
      ++replaced;
    } catch (const InvalidOperationError&) {
      // Refusing a target that changed under the run is right.
    }
    if (test_support::ReadFile(victim) != "victim") break;
  }
  kill(racer, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(racer, &status, 0), racer);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the racer could not start: " << status;

  // The victim must keep its bytes, inode, mode and owner, and no temporary file may have been
  // made in its folder.
  EXPECT_EQ(test_support::ReadFile(victim), "victim");
  const struct stat after = StatOf(victim);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(victim_dir)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(left, ElementsAre("passwd")) << "no temporary file in the other folder";
  // At least one commit must succeed; otherwise a writer that refused every run would also pass.
  EXPECT_GT(replaced, 0) << "the decoy itself is replaced when the folder is in place";
}

// What the watched calls below saw, in order.
std::vector<std::string> call_trace;
int failing_sync_call = -1;  // The sync call (from 0) that fails with EIO.

OutputFileCalls TracedCalls() {
  const OutputFileCalls system = OutputFileCalls::System();
  // A function-local static is set on the first call only; it lets the captureless lambdas reach
  // the system calls.
  static const OutputFileCalls real = system;
  return OutputFileCalls{
      [](int directory, const char* name) {
        call_trace.emplace_back("create");
        return real.create(directory, name);
      },
      [](int fd) {
        struct stat info {};
        // The descriptor's own type tells a directory sync from a file sync.
        fstat(fd, &info);
        call_trace.emplace_back(S_ISDIR(info.st_mode) ? "sync directory" : "sync file");
        // The count includes the entry just added, so sync_calls - 1 is this call's index from 0.
        // With failing_sync_call at 1, the file sync is index 0 and passes, and the directory sync
        // is index 1 and fails.
        const int sync_calls = static_cast<int>(
            std::count_if(call_trace.begin(), call_trace.end(),
                          [](const std::string& call) { return call.starts_with("sync"); }));
        if (sync_calls - 1 == failing_sync_call) {
          errno = EIO;
          return -1;
        }
        return real.sync(fd);
      },
      [](int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
        call_trace.emplace_back("rename");
        return real.rename(from_directory, from, to_directory, to, flags);
      }};
}

// The file's bytes reach the disk before its name moves, and the directory
// after: a crash never leaves a partial file under the user's name. A failed
// sync of the file leaves the old file; one of the directory is reported.
TEST_F(AtomicOutputFileTest, CommitSyncsTheFileBeforeMovingIt) {
  struct Case {
    int failing_sync;
    std::vector<std::string> calls;
    std::string content;
  };
  // With index 0, the file sync fails before any rename, so the old bytes stay and the temporary
  // file is gone. With index 1, the rename has already happened, so the new bytes are in place but
  // the error is still thrown.
  const Case cases[] = {
      {-1, {"create", "sync file", "rename", "sync directory"}, "new"},
      {0, {"create", "sync file"}, "old"},
      {1, {"create", "sync file", "rename", "sync directory"}, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_sync);
    const fs::path path = Path("out.xlsx");
    test_support::WriteFile(path, "old");
    call_trace.clear();
    failing_sync_call = c.failing_sync;
    bool failed = false;
    try {
      AtomicOutputFile file(path.string(), "output file", TracedCalls());
      file.Write("new");
      file.Commit();
    } catch (const InvalidOperationError& error) {
      failed = true;
      // EIO must appear in the message through its system text.
      EXPECT_THAT(error.what(), ::testing::HasSubstr("Input/output error"));
    }
    EXPECT_EQ(failed, c.failing_sync >= 0);
    EXPECT_EQ(call_trace, c.calls);
    EXPECT_EQ(test_support::ReadFile(path), c.content);
    EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
  }
  // Leaves no sync set to fail for later callers of TracedCalls.
  failing_sync_call = -1;
}

// A signal that comes the moment the temporary file is created must find it
// registered: the handlers and the name are in place before the file exists.
TEST_F(AtomicOutputFileTest, SignalRightAfterCreationLeavesNothing) {
  const fs::path path = Path("out.xlsx");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    test_support::WriteFile(path, "what the user had");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Each case forks again; the parent never reaches the statics below, so every child sets them
    // from its own signal_number.
    if (child == 0) {
      // Default dispositions make the raised signal end the process once the writer's handler has
      // removed the file.
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
      static int pending_signal = signal_number;
      const OutputFileCalls system = OutputFileCalls::System();
      static const OutputFileCalls real = system;
      OutputFileCalls calls = system;
      calls.create = [](int directory, const char* name) {
        const int fd = real.create(directory, name);
        // The signal is raised after the file exists but before the constructor returns; reaching
        // _exit(3) means the signal did not end the process.
        raise(pending_signal);
        return fd;
      };
      AtomicOutputFile file(path.string(), "output file", calls);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The child must end by the very signal raised, not by an exit status.
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(test_support::ReadFile(path), "what the user had");
    EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
  }
}

// A run ended by a signal mid-write removes its temporary file and still
// ends by that signal, as the shell expects.
TEST_F(AtomicOutputFileTest, SignalsRemoveTheTemporaryFile) {
  const fs::path path = Path("out.xlsx");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    test_support::WriteFile(path, "what the user had");
    int ready[2];
    // The pipe byte tells the parent that the write is done, so the signal arrives while the
    // temporary file exists.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      // The test runner may have changed these; a run starts with defaults.
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
      AtomicOutputFile file(path.string());
      file.Write(std::string(100'000, 'x'));
      if (write(ready[1], "r", 1) != 1) _exit(2);
      // pause returns after any handled signal, so the loop keeps the child waiting until a signal
      // ends it.
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Two entries here are the target and the hidden temporary file.
    EXPECT_EQ(scratch_.List().size(), 2u) << "the temporary file exists while writing";
    ASSERT_EQ(kill(child, signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(test_support::ReadFile(path), "what the user had");
    EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
  }
}

}  // namespace
}  // namespace tabloom

#include "xlsx/writer/atomic_output_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "table/errors.h"
#include "xlsx/testing/writer_test_support.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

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
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = Path("socket").string();
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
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
    EXPECT_THAT([&] { AtomicOutputFile file(path); },
                ThrowsMessage<InvalidOperationError>(StrEq("Could not replace the output file '" +
                                                           path + "': it is " + c.kind +
                                                           ", not a regular file.")));
  }
  close(socket_fd);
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
    AtomicOutputFile file(Path("two.xlsx").string());
    file.Write("new");
    file.Commit();
  }
  EXPECT_EQ(test_support::ReadFile(Path("data/real.xlsx")), "new");
  EXPECT_TRUE(fs::is_symlink(Path("one.xlsx")));
  EXPECT_TRUE(fs::is_symlink(Path("two.xlsx")));
  EXPECT_THAT(scratch_.List(), ElementsAre("data", "one.xlsx", "two.xlsx"));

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
  const Case cases[] = {{0600}, {0640}, {0664}, {0200}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const fs::path path = Path("out.xlsx");
    test_support::WriteFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    constexpr uid_t kNobody = 65534;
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
    fs::remove(path);
  }
}

// No write bit at all means read-only even for root, who could write it.
TEST_F(AtomicOutputFileTest, ReadOnlyFileIsRefusedWhoeverRuns) {
  const fs::path path = Path("out.xlsx");
  test_support::WriteFile(path, "what the user had");
  fs::create_symlink("out.xlsx", Path("link.xlsx"));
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

// A run ended by a signal mid-write removes its temporary file and still
// ends by that signal, as the shell expects.
TEST_F(AtomicOutputFileTest, SignalsRemoveTheTemporaryFile) {
  const fs::path path = Path("out.xlsx");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    test_support::WriteFile(path, "what the user had");
    int ready[2];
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
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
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

// The archive mark on a real file: what a stored mark must hold to match,
// how it is written, and what the calls behind it may answer.
#include "host/files/archive_mark.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/files/errno_status.h"
#include "host/files/posix_file_system.h"
#include "support/table.h"
#include "support/temp_dir.h"

namespace kaven::host {

static void PrintTo(const DosStatus& s, std::ostream* os) {
  *os << "{code " << s.code << ", device " << s.device << ", extended " << s.extended << "}";
}

namespace {

constexpr const char* kMarkName = "user.kaven.archive";
// Longer than the window and a tick of the kernel's coarse clock together
// (change times may be taken from it): a change this much later moves the
// change time past the window.
constexpr std::chrono::milliseconds kWellPastTheWindow{20};

struct ArchiveMarkTest : ::testing::Test {
  test::TempDir dir;
  std::string path = (dir.path() / "prog.bas").string();

  void SetUp() override {
    dir.write("prog.bas", "PRINT 1\r\n");
    if (setxattr(path.c_str(), "user.kaven.probe", "", 0, 0) != 0)
      GTEST_SKIP() << "no extended attributes on this file system";
    removexattr(path.c_str(), "user.kaven.probe");
  }
  FileStamp stamp() const {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return StampOf(st);
  }
  // The stored mark; "none" when there is none.
  std::string mark() const {
    char text[256];
    const ssize_t length = getxattr(path.c_str(), kMarkName, text, sizeof text);
    return length < 0 ? "none" : std::string(text, static_cast<std::size_t>(length));
  }
  void storeMark(const std::string& text) const {
    ASSERT_EQ(setxattr(path.c_str(), kMarkName, text.data(), text.size(), 0), 0);
  }
  void clear(const MarkCalls& calls = KernelMarkCalls()) const {
    ASSERT_EQ(ChangeArchiveBit(path, stamp(), false, calls), DosStatus{});
  }
  // The change time the stored mark records: its last field.
  std::int64_t recordedChange() const {
    const std::string text = mark();
    return std::stoll(text.substr(text.rfind(' ') + 1));
  }
  bool bitSet() const { return ArchiveBitSet(path, stamp()); }
};

TEST_F(ArchiveMarkTest, AStoredMarkMatchesOnlyAsItWasWritten) {
  clear();
  const std::string written = mark();
  ASSERT_FALSE(bitSet());
  const std::string upToChange = written.substr(0, written.rfind(' ') + 1);
  struct Case {
    const char* name;
    std::string stored;
    bool set;
  };
  test::ForEachRow<Case>(
      {
          {"as written", written, false},
          {"empty", "", true},
          {"junk after the change time", written + "x", true},
          {"a number after the change time", written + " 1", true},
          {"a blank after the change time", written + " ", true},
          {"no change time", upToChange, true},
          {"no change time nor blank", upToChange.substr(0, upToChange.size() - 1), true},
          {"another size", "1" + written, true},
      },
      [&](const Case& c) {
        storeMark(c.stored);
        EXPECT_EQ(bitSet(), c.set);
      });
}

// The file's change time may be past the one recorded by at most the
// window, and never before it.
TEST_F(ArchiveMarkTest, TheChangeTimeMayBeLaterThanRecordedByTheWindowAtMost) {
  clear();
  const std::int64_t recorded = recordedChange();
  struct Case {
    std::int64_t changed;
    bool set;
  };
  test::ForEachRow<Case>(
      {
          {recorded, false},
          {recorded + kMarkSettles, false},
          {recorded + kMarkSettles + 1, true},
          {recorded - 1, true},
      },
      [&](const Case& c) {
        FileStamp s = stamp();
        s.changed = c.changed;
        EXPECT_EQ(ArchiveBitSet(path, s), c.set) << c.changed - recorded;
      });
}

// A same-size change with the modification time put back, made soon after
// the bit was cleared, is a change.
TEST_F(ArchiveMarkTest, AChangeWithItsTimesPutBackSoonAfterTheMarkIsSeen) {
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  clear();
  ASSERT_FALSE(bitSet());
  std::this_thread::sleep_for(kWellPastTheWindow);
  dir.write("prog.bas", "PRINT 2\r\n");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_TRUE(bitSet());
}

// Every writing of the mark records the change time the one before left,
// until one lands within the window of what it records.
struct Writing {
  std::string text;
  std::int64_t changeAfter = 0;
};

MarkCalls RecordingCalls(std::vector<Writing>& writings, int slowWritings) {
  MarkCalls calls = KernelMarkCalls();
  calls.write = [&writings, slowWritings](const char* path, const char* mark, std::size_t size) {
    if (static_cast<int>(writings.size()) < slowWritings)
      std::this_thread::sleep_for(kWellPastTheWindow);
    const int result = KernelMarkCalls().write(path, mark, size);
    struct stat st {};
    stat(path, &st);
    writings.push_back({std::string(mark, size), StampOf(st).changed});
    return result;
  };
  return calls;
}

TEST_F(ArchiveMarkTest, EachWritingRecordsTheChangeTimeTheOneBeforeLeft) {
  struct Case {
    const char* name;
    int slowWritings;  // this many writings come well past the window
    std::size_t fewest;
    // One more than the fewest, as a busy machine may slow a writing; but no
    // more than four, whatever the speed.
    std::size_t most;
    bool holds;
  };
  test::ForEachRow<Case>(
      {
          {"at the usual speed", 0, 2, 3, true},
          {"the first slow", 1, 2, 3, true},
          {"the first two slow", 2, 3, 4, true},
          {"every one slow", 1000, 4, 4, false},
      },
      [&](const Case& c) {
        dir.write("prog.bas", "PRINT 1\r\n");
        std::vector<Writing> writings;
        FileStamp s = stamp();
        s.changed -= 1'000'000'000;  // the stamp was taken a second before: the compile
        ASSERT_EQ(ChangeArchiveBit(path, s, false, RecordingCalls(writings, c.slowWritings)),
                  DosStatus{});
        ASSERT_GE(writings.size(), c.fewest);
        EXPECT_LE(writings.size(), c.most) << "the writings end";
        EXPECT_TRUE(writings[0].text.ends_with(" " + std::to_string(s.changed)));
        for (std::size_t i = 1; i < writings.size(); ++i)
          EXPECT_TRUE(writings[i].text.ends_with(" " + std::to_string(writings[i - 1].changeAfter)))
              << "writing " << i;
        EXPECT_EQ(mark(), writings.back().text);
        EXPECT_EQ(bitSet(), !c.holds);
      });
}

// A writing that leaves the change time as it recorded it holds (a clock
// whose ticks are coarser than a writing): it is not written again.
TEST_F(ArchiveMarkTest, AWritingThatLeavesTheChangeTimeAsRecordedIsTheLast) {
  int writings = 0;
  MarkCalls calls = KernelMarkCalls();
  calls.write = [&writings](const char*, const char*, std::size_t) {
    ++writings;
    return 0;
  };
  ASSERT_EQ(ChangeArchiveBit(path, stamp(), false, calls), DosStatus{});
  EXPECT_EQ(writings, 1);
}

// A read-only file is lent the write bit for the mark: a signal that would
// end kaven then waits until the file has its mode back.
const char* g_signalledPath = nullptr;
int g_modeAtSignal = -1;
void NoteMode(int) {
  struct stat st {};
  if (stat(g_signalledPath, &st) == 0) g_modeAtSignal = static_cast<int>(st.st_mode & 07777);
}

TEST_F(ArchiveMarkTest, ASignalWaitsUntilAReadOnlyFileHasItsModeBack) {
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  g_signalledPath = path.c_str();
  g_modeAtSignal = -1;
  struct sigaction note {
  }, saved{};
  note.sa_handler = NoteMode;
  sigemptyset(&note.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &note, &saved), 0);
  MarkCalls calls = KernelMarkCalls();
  // As for an owner who is not root: no mark on a file one cannot write.
  calls.write = [](const char* file, const char* mark, std::size_t size) {
    struct stat st {};
    stat(file, &st);
    if (!(st.st_mode & S_IWUSR)) {
      errno = EACCES;
      return -1;
    }
    raise(SIGTERM);
    return KernelMarkCalls().write(file, mark, size);
  };
  clear(calls);
  sigaction(SIGTERM, &saved, nullptr);
  EXPECT_EQ(g_modeAtSignal, 0444) << "the signal came, with the file read-only again";
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_FALSE(bitSet());
}

// Where the kernel has no getxattrat (or a filter refuses it), the mark is
// read through the path; a file without a mark, or a file system without
// extended attributes, answers for itself, as does an empty mark, whatever
// an earlier call left in errno.
TEST_F(ArchiveMarkTest, WithoutGetxattratTheMarkIsReadThroughThePath) {
  clear();
  const int directoryFd = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directoryFd, 0);
  struct Case {
    ssize_t length;  // what getxattrat answers
    int error;       // and errno after it
    bool set;
  };
  test::ForEachRow<Case>(
      {{-1, ENOSYS, false}, {-1, EPERM, false}, {-1, ENODATA, true}, {-1, ENOTSUP, true},
       {0, ENOSYS, true}, {0, EPERM, true}},
      [&](const Case& c) {
        MarkCalls calls = KernelMarkCalls();
        calls.readAt = [&c](int, const char*, char*, std::size_t) -> ssize_t {
          errno = c.error;
          return c.length;
        };
        EXPECT_EQ(ArchiveBitSetAt(directoryFd, dir.path().string(), "prog.bas", stamp(), calls),
                  c.set)
            << c.error;
      });
  EXPECT_FALSE(ArchiveBitSetAt(directoryFd, dir.path().string(), "prog.bas", stamp()));
  close(directoryFd);
}

// A file system without extended attributes takes clearing and setting
// without complaint, as does setting the bit of a file without a mark; any
// other failure is told.
TEST_F(ArchiveMarkTest, NoExtendedAttributesAndNoMarkAreNoErrorsButOtherFailuresAre) {
  const auto Failing = [](int error) {
    return [error](auto&&...) {
      errno = error;
      return -1;
    };
  };
  struct Case {
    const char* name;
    bool set;
    int writeError, removeError;  // 0: the kernel's call
    DosStatus want;
  };
  test::ForEachRow<Case>(
      {
          {"clear, no attributes", false, ENOTSUP, 0, {}},
          {"clear, no attribute calls", false, ENOSYS, 0, {}},
          {"set, no attributes", true, 0, ENOTSUP, {}},
          {"set, no mark", true, 0, 0, {}},
          {"clear, disk full", false, ENOSPC, 0, StatusFromErrno(ENOSPC, CallKind::Name)},
          {"clear, refused", false, EACCES, 0, StatusFromErrno(EACCES, CallKind::Name)},
          {"set, refused", true, 0, EPERM, StatusFromErrno(EPERM, CallKind::Name)},
      },
      [&](const Case& c) {
        MarkCalls calls = KernelMarkCalls();
        if (c.writeError) calls.write = Failing(c.writeError);
        if (c.removeError) calls.remove = Failing(c.removeError);
        EXPECT_EQ(ChangeArchiveBit(path, stamp(), c.set, calls), c.want);
        EXPECT_EQ(mark(), "none");
      });
}

// A handle takes the mark away before the file changes: at the first write,
// or at once for a file made anew.
TEST_F(ArchiveMarkTest, TheMarkOfAFileAboutToBeWrittenIsRemovedFirst) {
  PosixFileSystem files;
  const std::string dos = dir.dos() + "PROG.BAS";
  int handle = -1;
  std::uint32_t done = 0;
  clear();
  ASSERT_EQ(files.open(dos, OpenMode::ReadWrite, handle), DosStatus{});
  char byte = 0;
  ASSERT_EQ(files.read(handle, &byte, 1, done), DosStatus{});
  EXPECT_NE(mark(), "none") << "reading is no change";
  ASSERT_EQ(files.write(handle, "P", 1, done), DosStatus{});
  EXPECT_EQ(mark(), "none") << "before the handle is closed";
  ASSERT_EQ(files.close(handle), DosStatus{});

  clear();
  ASSERT_EQ(files.create(dos, handle), DosStatus{});
  EXPECT_EQ(mark(), "none") << "made anew, nothing written yet";
  ASSERT_EQ(files.close(handle), DosStatus{});
}

}  // namespace
}  // namespace kaven::host

// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/fd_io.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/platform/os_text.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Exercises the descriptor helpers against real pipes, files, links and FIFOs: full and partial
// reads and writes, seeking, opening, file information, duplication and the error texts. The pipe
// tests put a writer and a reader on separate threads and, in two of them, bombard both with
// signals so that calls are interrupted midway. Ownership of each descriptor lies in a UniqueFd,
// and closing the write end is what tells a reader that the data is over. The file tests work in a
// temporary directory and compare contents after the descriptor calls.
struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// Wraps both descriptors at once, so each is closed when its UniqueFd is reset or destroyed.
Pipe make_pipe() {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

class FdIo : public testdata::TempDirTest {};

TEST(OsText, IsTheSystemMessageAlone) {
  EXPECT_EQ(os_text(ENOENT), "No such file or directory");
  EXPECT_EQ(os_text(EEXIST), "File exists");
  EXPECT_EQ(os_text(EBADF), "Bad file descriptor");
}

TEST(OsText, ErrorTextNamesTheMessageAndTheCode) {
  struct Case {
    int error;
    const char* text;
  };
  // The numbers 2, 13 and 74 are the Linux values of these codes.
  const Case cases[] = {
      {ENOENT, "No such file or directory (os error 2)"},
      {EACCES, "Permission denied (os error 13)"},
      {EBADMSG, "Bad message (os error 74)"},
  };
  for (const Case& c : cases) EXPECT_EQ(os_error_text(c.error), c.text);
}

// While alive, SIGUSR1 has a handler without SA_RESTART, so a signal fails a blocked pipe call with
// EINTR or cuts a write short; SIGPIPE is ignored, so a side that gives up fails the other side
// with EPIPE instead of hanging it.
class SignalStorm {
 public:
  // sa_flags stays zero, which is what leaves SA_RESTART out. The handler does nothing but has to
  // exist: by default SIGUSR1 would end the whole test process.
  SignalStorm() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    EXPECT_EQ(::sigaction(SIGUSR1, &action, &old_usr1_), 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    EXPECT_EQ(::sigaction(SIGPIPE, &ignore, &old_pipe_), 0);
  }
  // Puts the old handlers back, so the signalled threads must be joined before this runs.
  ~SignalStorm() {
    ::sigaction(SIGUSR1, &old_usr1_, nullptr);
    ::sigaction(SIGPIPE, &old_pipe_, nullptr);
  }
  // A copy would restore the old handlers a second time, possibly while the first object is still
  // in use.
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;

  // Signals both threads until each has counted itself into finished, then joins them.
  static void pester_and_join(std::thread& a, std::thread& b, const std::atomic<int>& finished) {
    // A thread that has finished can still be signalled here because it is not joined yet; joining
    // inside the loop would make its handle invalid for the next round.
    while (finished.load() < 2) {
      ::pthread_kill(a.native_handle(), SIGUSR1);
      ::pthread_kill(b.native_handle(), SIGUSR1);
      // Leaves the threads a little time between signals to move some data.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    a.join();
    b.join();
  }

 private:
  struct sigaction old_usr1_ {};
  struct sigaction old_pipe_ {};
};

// i * 131 alone repeats every 256 bytes; i / 251 shifts the later ones. Byte 0 is 0, while byte
// 256 is 33536 + 1, which is 1 after the cast. A lost or doubled block therefore shows up in the
// comparison.
std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
  return bytes;
}

// Reads the pipe to its end in pieces of piece bytes, pausing after each; closes the read end.
Result<std::vector<std::uint8_t>> drain(Pipe& pipe, std::size_t piece, std::chrono::microseconds pause) {
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> buffer(piece);
  for (;;) {
    // Relies on read_full filling the whole buffer unless the pipe has ended.
    Result<std::size_t> got = read_full(pipe.read_end.get(), buffer);
    if (!got) {
      // Closed on failure too: a writer blocked on a full pipe then gets EPIPE instead of waiting
      // forever.
      pipe.read_end.reset();
      return fail(std::move(got.error()));
    }
    received.insert(received.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*got));
    // A short piece is the end. 4 MiB + 17 bytes in 16 KiB pieces are 256 full reads and one of
    // 17; a total that divides evenly would take one more read of 0.
    if (*got < piece) break;
    std::this_thread::sleep_for(pause);
  }
  pipe.read_end.reset();
  return received;
}

// A slow reader keeps the pipe full, so the writer is mostly blocked: signals cut its writes short
// or fail them before any byte went. Only a write_all that resumes after both gets it all across.
TEST(FdIoPipe, WriteAllResumesAfterShortAndInterruptedWrites) {
  // Declared first, so it is in force before the threads start and is destroyed after everything
  // below it.
  SignalStorm storm;
  Pipe pipe = make_pipe();
  // Far more than a pipe holds, so a single write cannot take it all.
  const std::vector<std::uint8_t> sent = pattern(4 * 1024 * 1024 + 17);
  Result<void> written;
  Result<std::vector<std::uint8_t>> received;
  std::atomic<int> finished{0};
  std::thread writer([&] {
    written = write_all(pipe.write_end.get(), sent);
    // Without this the reader would never see the end and drain would not return.
    pipe.write_end.reset();
    // Counted last, so the signals go on until the thread has done all its pipe work.
    ++finished;
  });
  std::thread reader([&] {
    received = drain(pipe, 16 * 1024, std::chrono::microseconds(20));
    ++finished;
  });
  SignalStorm::pester_and_join(writer, reader, finished);
  // The results are read only after both joins, so they need no lock.
  ASSERT_TRUE(written.has_value()) << written.error();
  ASSERT_TRUE(received.has_value()) << received.error();
  EXPECT_EQ(received->size(), sent.size());
  EXPECT_TRUE(*received == sent);
}

// A slow writer leaves the pipe empty, so the reader is mostly blocked and its reads keep failing
// with EINTR; read_full must resume them and still gather every piece.
TEST(FdIoPipe, ReadFullResumesAfterInterruptedReads) {
  SignalStorm storm;
  Pipe pipe = make_pipe();
  const std::vector<std::uint8_t> sent = pattern(200 * 1024 + 5);
  Result<void> written;
  Result<std::vector<std::uint8_t>> received;
  std::atomic<int> finished{0};
  std::thread writer([&] {
    // 204805 bytes make 204 pieces of 1000 and a last one of 805. The loop needs written to start
    // as a success, and it stops at the first failed write.
    for (std::size_t at = 0; at < sent.size() && written; at += 1000) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      written = write_all(pipe.write_end.get(), std::span(sent).subspan(at, std::min<std::size_t>(1000, sent.size() - at)));
    }
    pipe.write_end.reset();
    ++finished;
  });
  std::thread reader([&] {
    // One byte more than is sent, so a single read_full call has to gather everything and can end
    // only when the pipe does. Giving up at an interruption would lose the rest.
    received = drain(pipe, sent.size() + 1, std::chrono::microseconds(0));
    ++finished;
  });
  SignalStorm::pester_and_join(writer, reader, finished);
  ASSERT_TRUE(written.has_value()) << written.error();
  ASSERT_TRUE(received.has_value()) << received.error();
  EXPECT_EQ(received->size(), sent.size());
  EXPECT_TRUE(*received == sent);
}

TEST(FdIoPipe, ReadSomeTakesWhatIsThereAndZeroAtTheEnd) {
  Pipe pipe = make_pipe();
  ASSERT_TRUE(write_all(pipe.write_end.get(), as_bytes("abc")).has_value());
  std::uint8_t buffer[16];
  // Returns the 3 bytes that are there without waiting for the buffer's 16.
  Result<std::size_t> got = read_some(pipe.read_end.get(), buffer);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(as_text(ByteSpan(buffer, *got)), "abc");
  pipe.write_end.reset();
  // Zero bytes is a success that means the end, not an error.
  EXPECT_EQ(read_some(pipe.read_end.get(), buffer).value(), 0u);
}

TEST(FdIoPipe, ReadFullWaitsForPiecesThatComeLater) {
  Pipe pipe = make_pipe();
  std::thread writer([&] {
    (void)write_all(pipe.write_end.get(), as_bytes("abc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    (void)write_all(pipe.write_end.get(), as_bytes("defgh"));
  });
  std::uint8_t buffer[6];
  // The first write brings only 3 of the 6 bytes, so the call must wait for the second one; g and
  // h stay in the pipe.
  Result<std::size_t> got = read_full(pipe.read_end.get(), buffer);
  // Joined before the ASSERT, which would leave the function on failure, and destroying a thread
  // that is still joinable ends the program.
  writer.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(as_text(ByteSpan(buffer, *got)), "abcdef");
}

TEST(FdIoPipe, FailuresAreTheOsText) {
  Pipe pipe = make_pipe();
  std::uint8_t buffer[4] = {};
  // Each end of a pipe works in one direction, so the wrong one counts as a bad descriptor.
  EXPECT_EQ(write_all(pipe.read_end.get(), as_bytes("x")).error(), "Bad file descriptor");
  EXPECT_EQ(read_some(pipe.write_end.get(), buffer).error(), "Bad file descriptor");
  EXPECT_EQ(read_full(pipe.write_end.get(), buffer).error(), "Bad file descriptor");
  EXPECT_EQ(seek_to(pipe.read_end.get(), 0).error(), "Illegal seek");
  EXPECT_EQ(file_info(-1).error(), "Bad file descriptor");
  // An empty UniqueFd is reported as an error rather than passed over.
  EXPECT_EQ(close_file(UniqueFd()).error(), "Bad file descriptor");
}

TEST_F(FdIo, ReadFullComesUpShortOnlyAtTheEndAndSeekRewinds) {
  testdata::write_file(dir_ / "ten", "0123456789");
  auto file = open_file(dir_ / "ten");
  ASSERT_TRUE(file.has_value());
  std::uint8_t buffer[8];
  // Asks for 4 bytes, then 8 of which only 6 are left, then gets 0 at the end. After the seek to 7
  // the last 3 can be read again.
  EXPECT_EQ(read_full(file->get(), std::span(buffer, 4)).value(), 4u);
  EXPECT_EQ(read_full(file->get(), buffer).value(), 6u);
  EXPECT_EQ(as_text(ByteSpan(buffer, 6)), "456789");
  EXPECT_EQ(read_full(file->get(), buffer).value(), 0u);
  ASSERT_TRUE(seek_to(file->get(), 7).has_value());
  EXPECT_EQ(read_full(file->get(), buffer).value(), 3u);
  EXPECT_EQ(as_text(ByteSpan(buffer, 3)), "789");
}

TEST_F(FdIo, FileInfoTellsRegularFilesAndTheirSize) {
  testdata::write_file(dir_ / "ten", "0123456789");
  auto file = open_file(dir_ / "ten");
  ASSERT_TRUE(file.has_value());
  Result<FileInfo> info = file_info(file->get());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->regular);
  EXPECT_EQ(info->size, 10u);

  // A directory can be opened for reading, so callers that need a regular file have to look at the
  // flag.
  auto folder = open_file(dir_);
  ASSERT_TRUE(folder.has_value());
  EXPECT_FALSE(file_info(folder->get()).value().regular);
}

TEST_F(FdIo, KindsOfFilesAndOfNamesWithoutFollowingLinks) {
  namespace fs = std::filesystem;
  testdata::write_file(dir_ / "ten", "0123456789");
  fs::create_symlink(dir_ / "ten", dir_ / "link");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    FileKind kind;
  };
  const Case cases[] = {
      {"ten", FileKind::Regular}, {"link", FileKind::Symlink}, {"folder", FileKind::Directory}, {"fifo", FileKind::Other}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two layers: the outer one holds an errno on failure, the inner one is empty when the name
    // does not exist.
    auto info = link_info(dir_ / c.name);
    ASSERT_TRUE(info.has_value() && info->has_value());
    // The link reports its own kind although its target is a regular file.
    EXPECT_EQ((*info)->kind, c.kind);
    EXPECT_EQ((*info)->regular, c.kind == FileKind::Regular);
  }
  EXPECT_EQ(link_info(dir_ / "ten").value()->size, 10u);
  EXPECT_EQ(link_info(dir_ / "absent").value(), std::nullopt);
  // A path that runs through a regular file is an error, unlike a name that is merely absent.
  EXPECT_EQ(link_info(dir_ / "ten" / "below").error(), ENOTDIR);

  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here.
  auto fifo = open_file(dir_ / "fifo", {.non_blocking = true});
  ASSERT_TRUE(fifo.has_value());
  EXPECT_EQ(file_info(fifo->get()).value().kind, FileKind::Other);
  auto folder = open_file(dir_ / "folder");
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(file_info(folder->get()).value().kind, FileKind::Directory);
}

TEST_F(FdIo, OpenOrCreateKeepsWhatIsThere) {
  testdata::write_file(dir_ / "kept", "content");
  // Used for both files: the existing one keeps its content, the missing one is created empty.
  const FileOpen how{.access = FileAccess::ReadWrite, .creation = FileCreation::OpenOrCreate, .permissions = 0600};
  ASSERT_TRUE(open_file(dir_ / "kept", how).has_value());
  EXPECT_EQ(testdata::read_file(dir_ / "kept"), "content");
  ASSERT_TRUE(open_file(dir_ / "made", how).has_value());
  EXPECT_EQ(testdata::read_file(dir_ / "made"), "");
}

TEST_F(FdIo, OpenFileRefusalsCarryTheErrno) {
  testdata::write_file(dir_ / "present", "old content");
  std::filesystem::create_symlink(dir_ / "present", dir_ / "link");
  struct Case {
    const char* name;
    const char* file;
    FileOpen how;
    int error;
  };
  // With CreateNew a link at the name counts as an existing file even though its target could be
  // opened. ELOOP is the answer when a link is met and following is turned off.
  const Case cases[] = {
      {"missing file", "absent", {}, ENOENT},
      {"new file over an existing one", "present", {.access = FileAccess::Write, .creation = FileCreation::CreateNew}, EEXIST},
      {"new file over a link", "link", {.access = FileAccess::Write, .creation = FileCreation::CreateNew}, EEXIST},
      {"link not followed", "link", {.follow_links = false}, ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = open_file(dir_ / c.file, c.how);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), c.error);
  }
  // The refused attempts, among them two for writing, left the file as it was.
  EXPECT_EQ(testdata::read_file(dir_ / "present"), "old content");
}

TEST_F(FdIo, OpenFileCreatesWithThePermissionsAndTruncates) {
  auto created = open_file(dir_ / "secret", {.access = FileAccess::Write,
                                             .creation = FileCreation::CreateNew,
                                             .permissions = 0600,
                                             .follow_links = false});
  ASSERT_TRUE(created.has_value());
  ASSERT_TRUE(write_all(created->get(), as_bytes("hidden")).has_value());
  // Takes the descriptor over and reports the result of closing, which a plain reset does not hand
  // back.
  ASSERT_TRUE(close_file(std::move(*created)).has_value());
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "secret").c_str(), &st), 0);
  // The mask strips the file type bits. 0600 has no group or other bits, so a usual umask leaves
  // it unchanged.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(testdata::read_file(dir_ / "secret"), "hidden");

  // Shorter than the old content on purpose for the check below: without truncation "new" over
  // "hidden" would leave "newden".
  auto again = open_file(dir_ / "secret", {.access = FileAccess::Write, .creation = FileCreation::CreateOrTruncate});
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE(write_all(again->get(), as_bytes("new")).has_value());
  again->reset();
  EXPECT_EQ(testdata::read_file(dir_ / "secret"), "new");
}

TEST_F(FdIo, ReadOnlyFilesRefuseWrites) {
  testdata::write_file(dir_ / "present", "kept");
  auto file = open_file(dir_ / "present");
  ASSERT_TRUE(file.has_value());
  // With no options given the file is opened for reading only, so the write fails at the
  // descriptor.
  EXPECT_EQ(write_all(file->get(), as_bytes("x")).error(), "Bad file descriptor");
  EXPECT_EQ(testdata::read_file(dir_ / "present"), "kept");
}

TEST_F(FdIo, DuplicateSharesTheFilePosition) {
  testdata::write_file(dir_ / "ten", "0123456789");
  auto file = open_file(dir_ / "ten");
  ASSERT_TRUE(file.has_value());
  UniqueFd copy = duplicate_fd(file->get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), file->get());
  // Both descriptors refer to one open file with one position, so seeking the copy to 8 makes the
  // original read "89".
  ASSERT_TRUE(seek_to(copy.get(), 8).has_value());
  std::uint8_t buffer[4];
  EXPECT_EQ(as_text(ByteSpan(buffer, read_full(file->get(), buffer).value())), "89");
  file->reset();
  // Still open through the copy.
  EXPECT_TRUE(file_info(copy.get()).has_value());
  // A failed duplication gives an empty UniqueFd, which tests as false.
  EXPECT_FALSE(duplicate_fd(-1));
}

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
// The text service's end of the service socket, against listeners and peers of the test's own.
#include "platform/pipe_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pipe_transfer.h"
#include "platform/tick_clock.h"
#include "temp_dir/temp_dir.h"

namespace tavn::tip {
namespace {

// Real Unix sockets, socket pairs and a forked child exercise the client side: opening a path,
// naming the peer, moving a whole buffer within a deadline, and watching a process. The helper
// binds a socket to a path and listens only on request, which gives the tests a dead, a full and a
// working endpoint. Descriptors are held in UniqueFd, so a listener lasts as long as its variable.
UniqueFd listening_socket(const std::string& path, int backlog, bool listen) {
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Zeroed first, so a path shorter than sun_path ends in a null byte after the copy.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  EXPECT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  if (listen) {
    EXPECT_EQ(::listen(socket.get(), backlog), 0);
  }
  return socket;
}

TEST(PipeSocket, AMissingOrDeadSocketIsNoPipeAndAFullBacklogIsBusy) {
  testdata::TempDir folder;
  const std::string missing = folder.file("missing").string();
  auto opened = open_pipe_socket(missing);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().kind, PipeOpenError::NoPipe);

  const std::string dead = folder.file("dead").string();
  const UniqueFd bound = listening_socket(dead, 0, false);  // bound, never listening
  // The file exists but connecting to it is refused, which has to be reported like a missing file.
  opened = open_pipe_socket(dead);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().kind, PipeOpenError::NoPipe);

  const std::string full = folder.file("full").string();
  const UniqueFd listener = listening_socket(full, 0, true);
  // Accepted clients are kept open here; letting them go would free the places that are meant to
  // fill up.
  std::vector<UniqueFd> waiting;
  std::optional<PipeOpenFailure> failure;
  // Even a backlog of 0 admits some connections, so the loop goes on until one is refused, with 16
  // as the bound.
  for (int i = 0; i < 16 && !failure; ++i) {
    auto next = open_pipe_socket(full);
    if (next) {
      waiting.push_back(std::move(*next));
    } else {
      failure = next.error();
    }
  }
  ASSERT_TRUE(failure.has_value()) << "the backlog never filled";
  EXPECT_EQ(failure->kind, PipeOpenError::Busy);
  EXPECT_FALSE(waiting.empty());
}

TEST(PipeSocket, TheKernelNamesThePeerProcessAndUser) {
  testdata::TempDir folder;
  const std::string path = folder.file("s").string();
  const UniqueFd listener = listening_socket(path, 4, true);
  auto opened = open_pipe_socket(path);
  ASSERT_TRUE(opened.has_value());
  const auto peer = pipe_peer(opened->get());
  ASSERT_TRUE(peer.has_value());
  // Both ends are in this process, so the peer is the test itself.
  EXPECT_EQ(peer->pid, static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(peer->uid, pipe_own_uid());
}

class TransferAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    // Non-blocking ends, so a transfer with nothing to move must wait by its own deadline and not
    // inside a read.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    ours_.reset(fds[0]);
    theirs_.reset(fds[1]);
  }
  bool read(std::vector<std::uint8_t>& into, std::uint32_t timeout_ms) {
    return TransferAll(ours_.get(), PipeDirection::Read, into, timeout_ms, tick_count);
  }
  UniqueFd ours_;
  UniqueFd theirs_;
};

TEST_F(TransferAllTest, AWholeBufferIsReadAndAShortOneRunsIntoItsDeadline) {
  const std::string sent = "0123456789";
  ASSERT_EQ(::send(theirs_.get(), sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));
  std::vector<std::uint8_t> ten(10);
  EXPECT_TRUE(read(ten, 50));
  EXPECT_EQ(std::string(ten.begin(), ten.end()), sent);

  ASSERT_EQ(::send(theirs_.get(), "abc", 3, 0), 3);
  // Three of five bytes are there, so the read gets a part and then waits out its 60 ms.
  std::vector<std::uint8_t> five(5);
  const std::uint32_t start = tick_count();
  EXPECT_FALSE(read(five, 60));
  // Unsigned subtraction stays right when the tick count wraps between the two readings.
  const std::uint32_t spent = tick_count() - start;
  // One millisecond of slack for the clock's rounding.
  EXPECT_GE(spent, 59U);
  EXPECT_LT(spent, 1000U);

  std::vector<std::uint8_t> none;
  EXPECT_TRUE(read(none, 0));
  EXPECT_FALSE(TransferAll(-1, PipeDirection::Read, ten, 50, tick_count));
}

TEST_F(TransferAllTest, APeerThatClosesOrNeverReadsEndsTheTransfer) {
  // 8 << 20 is 8 MiB, meant to be more than the socket buffers take without a reader.
  std::vector<std::uint8_t> big(8 << 20, 0x41);
  EXPECT_FALSE(TransferAll(ours_.get(), PipeDirection::Write, big, 50, tick_count));  // nobody reads
  theirs_.reset();
  std::vector<std::uint8_t> one(1);
  // The peer is closed, so the read fails on the end of the stream.
  EXPECT_FALSE(read(one, 1000));
  EXPECT_FALSE(TransferAll(ours_.get(), PipeDirection::Write, one, 50, tick_count));  // no SIGPIPE
}

TEST(WatchedProcess, AProcessIsSeenRunningUntilItEnds) {
  // The child blocks reading this pipe until the parent closes the write end, so the parent
  // decides when it ends.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must close its own copy of the write end, or its read would never see the end of the
  // pipe.
  if (child == 0) {
    ::close(gate[1]);
    char byte;
    (void)::read(gate[0], &byte, 1);
    ::_exit(0);
  }
  ::close(gate[0]);
  auto watched = WatchedProcess::open(static_cast<std::uint32_t>(child));
  ASSERT_TRUE(watched.has_value());
  EXPECT_TRUE(watched->running());
  ::close(gate[1]);
  int status = 0;
  // Waiting for the child makes sure that it has ended before running() is asked again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(watched->running());
  EXPECT_FALSE(WatchedProcess::open(0).has_value());
}

}  // namespace
}  // namespace tavn::tip

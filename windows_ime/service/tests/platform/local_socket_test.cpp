// SPDX-License-Identifier: Apache-2.0
#include "platform/local_socket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <optional>
#include <string>

#include "platform/user_identity.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Exercises the local socket layer on real files and descriptors, and the texts that identify a
// user. The fixture makes a private folder for each test; a LocalListener is opened on a path
// inside it and clients connect by the same path. The tests follow a name through its life, from
// lock and bind to stale files and removal, and then the reads, writes and closing of connected
// pairs. Client and server both run in this one process.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives each test a folder named "run" with a socket path in it. The path does not exist until a
// test creates something there.
class LocalSocketTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    folder_ = dir_ / "run";
    std::filesystem::create_directory(folder_);
    // LocalListener::open refuses a folder that group or others can reach, so the mode is set
    // outright and not left to the umask.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    path_ = folder_ / "TavnType_test_v1";
  }
  // A listener and one client connected to it, with the server's end.
  struct Pair {
    UniqueFd client;
    UniqueFd server;
  };
  // One thread can do both ends: a connection to a listening Unix socket completes in its queue,
  // before accept is called. connect must still come first, or accept would have nothing to take.
  Pair connected(const LocalListener& listener) {
    auto client = connect_local_socket(path_);
    // ASSERT cannot be used in a function that returns a value. After a failure the pair simply
    // holds an empty descriptor.
    EXPECT_TRUE(client.has_value());
    auto server = listener.accept();
    EXPECT_TRUE(server.has_value());
    return Pair{client ? std::move(*client) : UniqueFd(), server ? std::move(*server) : UniqueFd()};
  }

  std::filesystem::path folder_;
  std::filesystem::path path_;
};

TEST_F(LocalSocketTest, ListenerHoldsTheNameAloneUntilItGoes) {
  {
    auto first = LocalListener::open(path_);
    ASSERT_TRUE(first.has_value()) << first.error().text;
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Only the owner may read or write the socket file, whatever the umask.
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "TavnType_test_v1.lock"));

    auto second = LocalListener::open(path_);
    ASSERT_FALSE(second.has_value());
    // The refusal is reported at the Create stage, with the folder already accepted. 11 is EAGAIN
    // on Linux, not the "address in use" that an occupied name gives further down.
    EXPECT_EQ(second.error().stage, ListenStage::Create);
    EXPECT_EQ(second.error().text, "Resource temporarily unavailable (os error 11)");
    // The refused one took nothing away from the first.
    Pair pair = connected(*first);
    EXPECT_TRUE(pair.server);
  }
  // The listener removed its socket file when it left the scope, and the name can be opened again
  // at once.
  EXPECT_FALSE(std::filesystem::exists(path_));
  auto again = LocalListener::open(path_);
  EXPECT_TRUE(again.has_value());
}

// A server that died leaves its socket file; the next one removes it and binds the name afresh.
// A client that finds the socket file may connect at once: the file appears only once the
// listener listens, also while the service is starting.
TEST_F(LocalSocketTest, TheSocketFileAppearsOnlyOnceItListens) {
  // A plain int is enough: only the watcher writes it, and each watcher is joined before the next
  // starts and before the final check.
  int refused = 0;
  // The gap between a file appearing and the listener listening would be tiny, so many rounds are
  // needed to hit it.
  for (int round = 0; round < 1000; ++round) {
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      while (!done.load()) {
        // Spins without sleeping in order to connect as soon as the name shows up. Each round
        // makes a single attempt.
        if (!std::filesystem::exists(path_)) continue;
        auto client = connect_local_socket(path_);
        if (!client) ++refused;
        return;
      }
    });
    {
      auto listener = LocalListener::open(path_);
      ASSERT_TRUE(listener.has_value());
      // Leaves the watcher a moment to see the file while the listener is open.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      // done must be set before the join, or a watcher that never saw the file would loop for
      // ever. The join must come before the listener goes, or a late connect could be refused for
      // that reason.
      done.store(true);
      watcher.join();
    }
  }
  EXPECT_EQ(refused, 0);
  // Neither socket files nor any temporary names are left behind after all the rounds.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // the lock file alone
}

TEST_F(LocalSocketTest, StaleSocketFileIsReplaced) {
  {
    // Binding and closing without unlinking leaves the file with no one behind it, just as a
    // killed server would.
    int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
  }
  ASSERT_TRUE(std::filesystem::exists(path_));
  // The file alone accepts no one, which makes it stale.
  ASSERT_FALSE(connect_local_socket(path_).has_value());

  auto listener = LocalListener::open(path_);
  ASSERT_TRUE(listener.has_value()) << listener.error().text;
  Pair pair = connected(*listener);
  EXPECT_TRUE(pair.server);
}

// Only a socket file counts as stale: anything else at the name is kept and the name refused.
TEST_F(LocalSocketTest, OtherFileAtTheNameIsKept) {
  testdata::write_file(path_, "not a socket");
  auto listener = LocalListener::open(path_);
  ASSERT_FALSE(listener.has_value());
  EXPECT_EQ(listener.error().stage, ListenStage::Create);
  // 98 is EADDRINUSE on Linux. The content is read back below to show the file was not replaced or
  // emptied.
  EXPECT_EQ(listener.error().text, "Address already in use (os error 98)");
  EXPECT_EQ(testdata::read_file(path_), "not a socket");
}

TEST_F(LocalSocketTest, FolderOthersCanReachIsRefused) {
  // Mode 0755: others cannot write, yet being able to read and enter the folder is already enough
  // for a refusal.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  auto listener = LocalListener::open(path_);
  ASSERT_FALSE(listener.has_value());
  EXPECT_EQ(listener.error().stage, ListenStage::Folder);
  EXPECT_EQ(listener.error().text, folder_.string() + ": Permission denied (os error 13)");
  // The folder is judged before anything is created, so neither the socket nor the lock file
  // appears.
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "TavnType_test_v1.lock"));
}

TEST_F(LocalSocketTest, PeerIsThisProcess) {
  auto listener = LocalListener::open(path_);
  ASSERT_TRUE(listener.has_value());
  Pair pair = connected(*listener);
  auto peer = socket_peer(pair.server.get());
  ASSERT_TRUE(peer.has_value());
  // The client end was opened by this same process, so the peer's ids must be our own.
  EXPECT_EQ(peer->pid, static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(peer->uid, static_cast<std::uint32_t>(::geteuid()));
}

TEST_F(LocalSocketTest, ReadsTellTheEndOfTheStreamFromOtherFailures) {
  auto listener = LocalListener::open(path_);
  ASSERT_TRUE(listener.has_value());
  Pair pair = connected(*listener);
  // Seven bytes are sent; the first read takes five and leaves "fg" for the second.
  ASSERT_TRUE(write_socket_all(pair.client.get(), bytes_of("abcdefg")).has_value());
  std::uint8_t buffer[5];
  ASSERT_TRUE(read_socket_exact(pair.server.get(), buffer).has_value());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "abcde");
  pair.client.reset();
  // Two bytes are there, five are asked for: the end comes first.
  auto short_read = read_socket_exact(pair.server.get(), buffer);
  ASSERT_FALSE(short_read.has_value());
  EXPECT_TRUE(short_read.error().end_of_stream);

  // A directory gives a valid descriptor that is not a socket, so the read fails with ENOTSOCK and
  // must not be mistaken for a peer that closed.
  int file = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  auto not_a_socket = read_socket_exact(file, buffer);
  ::close(file);
  ASSERT_FALSE(not_a_socket.has_value());
  EXPECT_FALSE(not_a_socket.error().end_of_stream);
  EXPECT_EQ(not_a_socket.error().error, ENOTSOCK);
}

// A write to a peer that is gone is an error; a SIGPIPE would end this test program.
TEST_F(LocalSocketTest, WriteToAClosedPeerFailsWithoutASignal) {
  auto listener = LocalListener::open(path_);
  ASSERT_TRUE(listener.has_value());
  Pair pair = connected(*listener);
  pair.client.reset();
  auto written = write_socket_all(pair.server.get(), bytes_of("late answer"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), EPIPE);
}

// With disconnect the peer sees the end although a copy of the descriptor (a child's) is open.
TEST_F(LocalSocketTest, DisconnectEndsTheStreamDespiteAnotherCopy) {
  auto listener = LocalListener::open(path_);
  ASSERT_TRUE(listener.has_value());
  // The round without disconnect is the control: the copy keeps the connection open and the client
  // sees nothing.
  for (bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect);
    Pair pair = connected(*listener);
    UniqueFd copy(::dup(pair.server.get()));
    close_local_socket(std::move(pair.server), disconnect);
    // The 100 ms is meant to run out, so it is short. The 2000 ms is only an upper limit, as the
    // end of the stream makes the client readable.
    auto readable = wait_socket_readable(pair.client.get(), std::chrono::milliseconds(disconnect ? 2000 : 100));
    ASSERT_TRUE(readable.has_value());
    EXPECT_EQ(*readable, disconnect);
  }
}

TEST(UserIdentity, KeepsLettersDigitsAndThreeMarksReplacingEveryOtherCharacter) {
  // Replacement goes by character and not by byte: the two Chinese characters take six bytes in
  // UTF-8 but become two underscores. Letters outside ASCII are replaced too.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1000", "1000"},
      {"S-1-5-21.ab_C", "S-1-5-21.ab_C"},
      {"a b/c\\d:e", "a_b_c_d_e"},
      {"用户x", "__x"},
      {"", ""},
  };
  for (const auto& [identity, text] : cases) EXPECT_EQ(user_identity_text(identity), text) << identity;
  // On this platform the identity is the effective user id in decimal.
  EXPECT_EQ(current_user_sid_string(), std::to_string(::geteuid()));
}

TEST(UserIdentity, FallsBackToTheUserNameThenUnknownAndIsNeverEmpty) {
  using Text = std::optional<std::string>;
  struct Case {
    const char* name;
    Text account_id;
    Text user_name;
    std::string_view identity;
  };
  // An account id that is present but empty gives "unknown" and does not fall back to "bob". A
  // user name that is not valid UTF-8 is dropped whole, not repaired character by character.
  const Case cases[] = {
      {"account id wins", "1000", "Zoë Ann", "1000"},
      {"no account: user name, non-ASCII letter and space replaced", std::nullopt, "Zoë Ann", "Zo__Ann"},
      {"empty user name", std::nullopt, "", "unknown"},
      {"user name not UTF-8", std::nullopt, "a\xff", "unknown"},
      {"nothing known", std::nullopt, std::nullopt, "unknown"},
      {"empty account id", "", "bob", "unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(pipe_identity(c.account_id, c.user_name), c.identity) << c.name;
}

}  // namespace
}  // namespace tavn

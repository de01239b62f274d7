// SPDX-License-Identifier: Apache-2.0
// The settings window's notice socket and the relay that turns the service's notice into the
// window's message: only this user's exact notice counts, one window listens at a time, and the
// socket file is private and goes with its listener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "eventually/eventually.h"
#include "main/settings_notice_relay.h"
#include "platform/settings_notice.h"
#include "platform/settings_notice_listener.h"
#include "program_folders.h"
#include "temp_dir/temp_dir.h"
#include "test_first_instance.h"
#include "test_sockets.h"

namespace tavn::settings_shell {
namespace {

using settings_platform::NoticeVerdict;
using settings_platform::ReceivedDatagram;
using settings_platform::SettingsNoticeSocket;
using testdata::TestSettingsWindow;

// Follows a notice from its raw bytes to the window's message, in three layers. The judgment is
// tested on hand-made datagrams, the socket on real files in temporary folders, and the relay on a
// test window with the runtime folder the whole process shares. Each relay test opens its own
// relay and lets it go at the end, because a socket path has one listener at a time. Absence is
// shown by sending a good notice after the bad ones and counting what arrived.
constexpr std::uint64_t kTestMarker = 79;
// An upper limit for a datagram that is expected; a verdict that comes sooner ends the wait.
constexpr std::chrono::milliseconds kArrival{2000};

// The window's record of the notice message, by its number as the service names it.
constexpr std::uint32_t kNoticeMessage = 0x802C;

// Binds with the umask most programs run under, so that a socket left at the umask's mode shows.
std::expected<SettingsNoticeSocket, int> bind_under_usual_umask(const std::filesystem::path& path) {
  // The umask belongs to the whole process, so it is put back right after the bind. Under 022 a
  // socket file left alone would have mode 0755, and the test below demands 0600.
  const mode_t old_mask = ::umask(022);
  auto socket = SettingsNoticeSocket::bind(path);
  ::umask(old_mask);
  return socket;
}

// Three outcomes become two: a verdict is passed on, an empty answer means that nothing came
// within the wait, and a receive error is recorded as a test failure and then also given as empty.
std::optional<NoticeVerdict> next_verdict(const SettingsNoticeSocket& socket, std::chrono::milliseconds wait) {
  const auto verdict = socket.receive(wait);
  EXPECT_TRUE(verdict.has_value()) << (verdict ? 0 : verdict.error());
  return verdict ? *verdict : std::nullopt;
}

TEST(NoticeJudgment, OnlyThisUsersExactNoticeIsAccepted) {
  // The judge is told whose notices count, so a foreign sender can be tried here as us + 1 without
  // any right to send as another user.
  const std::uint32_t us = settings_platform::current_user_id();
  struct Case {
    const char* what;
    ReceivedDatagram datagram;
    NoticeVerdict verdict;
  };
  // The notice must match byte for byte; even other spellings of the same number, such as 0x2c or
  // 44 for 0x2C, are refused. The NUL case gives its length as 12, the eleven characters and the
  // NUL, because a plain literal would end before it. The last field says that the receiver cut
  // the datagram, which spoils it even when the bytes left look right.
  const std::vector<Case> cases = {
      {"the notice", {"WM_APP+0x2C", us, false}, NoticeVerdict::accepted},
      {"a trailing newline", {"WM_APP+0x2C\n", us, false}, NoticeVerdict::not_the_notice},
      {"a trailing NUL", {std::string("WM_APP+0x2C\0", 12), us, false}, NoticeVerdict::not_the_notice},
      {"a leading space", {" WM_APP+0x2C", us, false}, NoticeVerdict::not_the_notice},
      {"cut one short", {"WM_APP+0x2", us, false}, NoticeVerdict::not_the_notice},
      {"lower-case hex", {"WM_APP+0x2c", us, false}, NoticeVerdict::not_the_notice},
      {"in decimal", {"WM_APP+44", us, false}, NoticeVerdict::not_the_notice},
      {"empty", {"", us, false}, NoticeVerdict::not_the_notice},
      {"cut by the receiver", {"WM_APP+0x2C", us, true}, NoticeVerdict::not_the_notice},
      {"another user's", {"WM_APP+0x2C", us + 1, false}, NoticeVerdict::foreign_sender},
      {"without credentials", {"WM_APP+0x2C", std::nullopt, false}, NoticeVerdict::foreign_sender},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_platform::judge_notice_datagram(c.datagram, us), c.verdict) << c.what;
  }
}

TEST(NoticeSocket, PrivateWhileOpenTakesTheServicesNoticeAndGoesWhenClosed) {
  testdata::TempDir dir;
  const std::filesystem::path path = settings_notice_socket(dir.path());
  // The effective user's id is part of the file name, so the sockets of two users have different
  // names.
  EXPECT_EQ(path.filename().string(), "TavnTypeSettingsWindow_" + std::to_string(::geteuid()));
  {
    auto socket = bind_under_usual_umask(path);
    ASSERT_TRUE(socket.has_value()) << socket.error();
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // The low nine bits are the permissions: read and write for the owner, nothing for the group
    // or others.
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    ASSERT_TRUE(send_settings_notice(path));
    EXPECT_EQ(next_verdict(*socket, kArrival), NoticeVerdict::accepted);
    ASSERT_TRUE(testdata::send_as(path, "WM_APP+0x2C\n", ::geteuid()));
    EXPECT_EQ(next_verdict(*socket, kArrival), NoticeVerdict::not_the_notice);
    // Two datagrams were sent and two verdicts taken, so the queue must now be empty. The wait is
    // short because running out is the expected result.
    EXPECT_EQ(next_verdict(*socket, std::chrono::milliseconds(20)), std::nullopt);
  }
  // The socket object went out of scope with the block above, and its file must go with it, so
  // that a later sender fails at once.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(send_settings_notice(path));
}

TEST(NoticeSocket, AnotherUsersNoticeIsForeign) {
  // The kernel lets an ordinary process pass its own ids as credentials and no others, so the
  // foreign sender can be made by a privileged run only.
  if (!testdata::may_send_as_another_user()) GTEST_SKIP() << "only root may stamp a datagram with another user's id";
  testdata::TempDir dir;
  const std::filesystem::path path = settings_notice_socket(dir.path());
  auto socket = SettingsNoticeSocket::bind(path);
  ASSERT_TRUE(socket.has_value()) << socket.error();
  ASSERT_TRUE(testdata::send_as(path, kSettingsNoticeDatagram, ::geteuid() + 4242));
  EXPECT_EQ(next_verdict(*socket, kArrival), NoticeVerdict::foreign_sender);
}

TEST(NoticeSocket, AFileLeftByAWindowThatDidNotCloseIsReplaced) {
  testdata::TempDir dir;
  const std::filesystem::path path = settings_notice_socket(dir.path());
  // The file exists but nobody is bound to it. A plain bind would fail with the address in use, so
  // bind has to tell this file from one with a living listener.
  ASSERT_TRUE(testdata::leave_stale_socket(path));
  EXPECT_FALSE(send_settings_notice(path)) << "nobody listens on a file left behind";
  auto socket = SettingsNoticeSocket::bind(path);
  ASSERT_TRUE(socket.has_value()) << socket.error();
  ASSERT_TRUE(send_settings_notice(path));
  EXPECT_EQ(next_verdict(*socket, kArrival), NoticeVerdict::accepted);
}

TEST(NoticeSocket, ASecondListenerFailsAndLeavesTheFirstListening) {
  testdata::TempDir dir;
  const std::filesystem::path path = settings_notice_socket(dir.path());
  {
    const auto first = SettingsNoticeSocket::bind(path);
    ASSERT_TRUE(first.has_value()) << first.error();
    // The failed attempt must not remove the file on its way out, or the first listener would stay
    // open with no name for senders to reach.
    const auto second = SettingsNoticeSocket::bind(path);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), EADDRINUSE);
    ASSERT_TRUE(send_settings_notice(path)) << "the first listener's file stays";
    EXPECT_EQ(next_verdict(*first, kArrival), NoticeVerdict::accepted);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Once the first listener is gone the same path can be bound again, so the refusal above lasted
  // only as long as its owner.
  auto after = SettingsNoticeSocket::bind(path);
  ASSERT_TRUE(after.has_value()) << after.error();
  ASSERT_TRUE(send_settings_notice(path));
  EXPECT_EQ(next_verdict(*after, kArrival), NoticeVerdict::accepted);
}

class NoticeRelay : public testing::Test {
 protected:
  // open() is given the window and no path, so the relay finds the runtime folder itself. This
  // path is worked out separately from the same folder and must name the same socket.
  const std::filesystem::path path_ = settings_notice_socket(testdata::test_runtime_folder());
  TestSettingsWindow window_{kTestMarker, {.minimised = false}};

  // Sends one notice, waits until the window has it, and answers every notice message it has had.
  std::vector<testdata::HeardMessage> notices_after_one_more() {
    // The count is taken before sending, and the wait is for it to grow, so the helper works
    // whether or not earlier notices were heard.
    const std::size_t before = window_.heard_of(kNoticeMessage).size();
    EXPECT_TRUE(send_settings_notice(path_));
    EXPECT_TRUE(testdata::eventually([&] { return window_.heard_of(kNoticeMessage).size() > before; }));
    EXPECT_TRUE(window_.sync());
    return window_.heard_of(kNoticeMessage);
  }
};

TEST_F(NoticeRelay, EachNoticePostsTheMessageOnceWithBothParametersZero) {
  // The relay is a local of the test and the window a member of the fixture, so the relay is gone
  // before the window it posts to.
  auto relay = SettingsNoticeRelay::open(window_.window());
  ASSERT_TRUE(relay.has_value()) << relay.error();
  auto notices = notices_after_one_more();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].wparam, 0U);
  EXPECT_EQ(notices[0].lparam, 0);
  // The helper answers all notices so far, so two calls make 2. A relay that posted twice for one
  // notice would give more.
  EXPECT_EQ(notices_after_one_more().size(), 2U);
}

TEST_F(NoticeRelay, OtherBytesOfThisUserPostNothing) {
  auto relay = SettingsNoticeRelay::open(window_.window());
  ASSERT_TRUE(relay.has_value()) << relay.error();
  // Four datagrams that must be dropped, the empty one included, and then one good notice: a total
  // of exactly 1 shows that none of the four was posted.
  for (const std::string_view bytes : {"WM_APP+0x2D", "WM_APP+0x2C\n", "WM_APP+0x2", ""}) {
    ASSERT_TRUE(testdata::send_as(path_, bytes, ::geteuid())) << bytes;
  }
  // Datagrams are taken in order: once the notice is in, the others were dropped.
  EXPECT_EQ(notices_after_one_more().size(), 1U);
}

TEST_F(NoticeRelay, AnotherUsersNoticePostsNothing) {
  if (!testdata::may_send_as_another_user()) GTEST_SKIP() << "only root may stamp a datagram with another user's id";
  auto relay = SettingsNoticeRelay::open(window_.window());
  ASSERT_TRUE(relay.has_value()) << relay.error();
  ASSERT_TRUE(testdata::send_as(path_, kSettingsNoticeDatagram, ::geteuid() + 4242));
  ASSERT_TRUE(testdata::send_as(path_, kSettingsNoticeDatagram, ::geteuid() + 1));
  EXPECT_EQ(notices_after_one_more().size(), 1U);
}

TEST_F(NoticeRelay, ASecondWindowGetsNoSocketAndTheFirstKeepsHearing) {
  auto relay = SettingsNoticeRelay::open(window_.window());
  ASSERT_TRUE(relay.has_value()) << relay.error();
  const auto second = SettingsNoticeRelay::open(window_.window());
  ASSERT_FALSE(second.has_value());
  // The error text has to name the socket's path, so that a logged failure tells which file was
  // taken.
  EXPECT_NE(second.error().find(path_.string()), std::string::npos) << second.error();
  EXPECT_EQ(notices_after_one_more().size(), 1U);
}

TEST_F(NoticeRelay, StopsPromptlyAndTakesItsSocketAlong) {
  auto relay = SettingsNoticeRelay::open(window_.window());
  ASSERT_TRUE(relay.has_value()) << relay.error();
  EXPECT_TRUE(std::filesystem::exists(path_));
  // Long enough for the thread to be waiting on the socket.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const auto asked = std::chrono::steady_clock::now();
  // The arrow reaches through the expected to the holder of the relay, so this destroys the relay
  // and has to end its wait on the socket. The limit below is half a second, so a stop that first
  // sat out a long receive would fail.
  relay->reset();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(send_settings_notice(path_));
}

}  // namespace
}  // namespace tavn::settings_shell

// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "eventually/eventually.h"
#include "main/instance_listener.h"
#include "main/instance_marker.h"
#include "main/settings_window_lookup.h"
#include "main/single_instance.h"
#include "platform/instance_channel.h"
#include "program_folders.h"
#include "test_first_instance.h"
#include "temp_dir/temp_dir.h"
#include "test_sockets.h"

namespace tavn::settings_shell {
namespace {

using testdata::TestSettingsWindow;

// A marker of no real version, so these tests never meet the program's own channel.
constexpr std::uint64_t kTestMarker = 77;

settings_platform::ReceivedDatagram from_us(std::string bytes) {
  return {std::move(bytes), settings_platform::current_user_id(), false};
}

TEST(InstanceDelivery, EachMessageReachesTheWindowAsTheWindowSystemWouldDeliverIt) {
  TestSettingsWindow window(kTestMarker, {.minimised = true});
  const std::uint32_t us = settings_platform::current_user_id();
  EXPECT_EQ(deliver_instance_datagram(window.window(), from_us("WM_APP+39 10"), us), Delivery::delivered);
  EXPECT_EQ(deliver_instance_datagram(window.window(), from_us("WM_COPYDATA 1414942802 edit-phrase:abc"), us),
            Delivery::delivered);
  ASSERT_TRUE(window.sync());
  const auto pages = window.heard_of(TestSettingsWindow::kOpenPage);
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(pages[0].wparam, 10U);
  const auto copies = window.heard_of(kWmCopyData);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_EQ(copies[0].dw_data, 0x54565052U);
  EXPECT_EQ(copies[0].cb_data, 15U);
  EXPECT_EQ(copies[0].bytes, "edit-phrase:abc");
  EXPECT_EQ(copies[0].wparam, 0U);

  EXPECT_TRUE(is_iconic(window.window()));
  EXPECT_EQ(deliver_instance_datagram(window.window(), from_us("FRONT"), us), Delivery::delivered);
  EXPECT_FALSE(is_iconic(window.window()));
  EXPECT_EQ(get_active_window(), window.window());
}

TEST(InstanceDelivery, AnotherUsersOrAnUnstampedOrCutDatagramIsDroppedUnread) {
  TestSettingsWindow window(kTestMarker, {.minimised = true});
  const std::uint32_t us = settings_platform::current_user_id();
  EXPECT_EQ(deliver_instance_datagram(window.window(), {"WM_APP+39 10", us + 1, false}, us), Delivery::foreign_sender);
  EXPECT_EQ(deliver_instance_datagram(window.window(), {"FRONT", us + 1, false}, us), Delivery::foreign_sender);
  EXPECT_EQ(deliver_instance_datagram(window.window(), {"WM_APP+39 10", std::nullopt, false}, us),
            Delivery::foreign_sender);
  EXPECT_EQ(deliver_instance_datagram(window.window(), {"WM_APP+39 10", us, true}, us), Delivery::unreadable);
  EXPECT_EQ(deliver_instance_datagram(window.window(), from_us("WM_APP+39 x"), us), Delivery::unreadable);
  ASSERT_TRUE(window.sync());
  EXPECT_TRUE(window.heard_of(TestSettingsWindow::kOpenPage).empty());
  EXPECT_TRUE(is_iconic(window.window()));
}

TEST(InstanceDelivery, FrontGivesTheForegroundToTheModalDialogOfADisabledWindow) {
  TestSettingsWindow window(kTestMarker, {.minimised = true, .modal_dialog = true});
  ASSERT_NE(window.dialog().value, 0U);
  EXPECT_EQ(deliver_instance_datagram(window.window(), from_us("FRONT"), settings_platform::current_user_id()),
            Delivery::delivered);
  EXPECT_FALSE(is_iconic(window.window()));
  EXPECT_EQ(get_active_window(), window.dialog());
}

TEST(InstanceDelivery, FrontMakesAShownButInactiveWindowTheForeground) {
  TestSettingsWindow window(kTestMarker, {.minimised = false});
  ASSERT_EQ(get_active_window(), std::nullopt);
  (void)deliver_instance_datagram(window.window(), from_us("FRONT"), settings_platform::current_user_id());
  EXPECT_EQ(get_active_window(), window.window());
}

TEST(InstanceListener, FoundOnlyWhileOpenWithAPrivateChannelThatCarriesTheMessages) {
  const std::filesystem::path path = settings_platform::instance_socket_path(testdata::test_runtime_folder(), kTestMarker);
  EXPECT_EQ(path.filename().string(),
            "TavnTypeSettingsInstance_" + std::to_string(::geteuid()) + "_" + std::to_string(kTestMarker));
  EXPECT_FALSE(find_settings_window(kTestMarker));
  TestSettingsWindow window(kTestMarker, {.minimised = true});
  {
    auto listener = InstanceListener::open(window.window(), kTestMarker);
    ASSERT_TRUE(listener.has_value()) << listener.error();
    struct stat status{};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600U);

    const auto found = find_settings_window(kTestMarker);
    ASSERT_TRUE(found);
    EXPECT_FALSE(find_settings_window(kTestMarker + 2)) << "another version's window is not this one";
    (*found)(OpenPageMessage{12});
    (*found)(FrontMessage{});
    EXPECT_TRUE(testdata::eventually([&] { return !is_iconic(window.window()); }));
    ASSERT_TRUE(window.sync());
    const auto pages = window.heard_of(TestSettingsWindow::kOpenPage);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].wparam, 12U);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(find_settings_window(kTestMarker));
}

TEST(InstanceListener, AFileLeftByACrashedInstanceIsNoWindowAndIsReplaced) {
  const std::filesystem::path path = settings_platform::instance_socket_path(testdata::test_runtime_folder(), kTestMarker);
  ASSERT_TRUE(testdata::leave_stale_socket(path));
  EXPECT_FALSE(find_settings_window(kTestMarker));
  TestSettingsWindow window(kTestMarker, {.minimised = false});
  auto listener = InstanceListener::open(window.window(), kTestMarker);
  ASSERT_TRUE(listener.has_value()) << listener.error();
  EXPECT_TRUE(find_settings_window(kTestMarker));
}

TEST(InstanceListener, AnotherUsersDatagramIsDroppedOursAfterItArrives) {
  if (!testdata::may_send_as_another_user()) GTEST_SKIP() << "only root may stamp a datagram with another user's id";
  TestSettingsWindow window(kTestMarker, {.minimised = true});
  auto listener = InstanceListener::open(window.window(), kTestMarker);
  ASSERT_TRUE(listener.has_value()) << listener.error();
  const std::filesystem::path path = settings_platform::instance_socket_path(testdata::test_runtime_folder(), kTestMarker);
  const uid_t stranger = ::geteuid() + 4242;
  ASSERT_TRUE(testdata::send_as(path, "WM_APP+39 10", stranger));
  ASSERT_TRUE(testdata::send_as(path, "WM_COPYDATA 1414942802 edit-phrase:abc", stranger));
  ASSERT_TRUE(testdata::send_as(path, "FRONT", stranger));
  ASSERT_TRUE(testdata::send_as(path, "WM_APP+39 3", ::geteuid()));
  // Datagrams are taken in order: once ours is in, the stranger's were dropped.
  ASSERT_TRUE(testdata::eventually([&] { return !window.heard_of(TestSettingsWindow::kOpenPage).empty(); }));
  ASSERT_TRUE(window.sync());
  const auto pages = window.heard_of(TestSettingsWindow::kOpenPage);
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_EQ(pages[0].wparam, 3U);
  EXPECT_TRUE(window.heard_of(kWmCopyData).empty());
  EXPECT_TRUE(is_iconic(window.window()));
}

TEST(SingleInstance, TheFirstHoldsTheLockALaterStartIsTheSecondAndABadFolderRunsWithoutOne) {
  EXPECT_EQ(instance_lock_name(kInstanceMarker), "TavnTypeSettings-20399.lock");
  const Result<std::filesystem::path> runtime = testdata::test_runtime_folder();
  InstanceClaim first = claim_single_instance(runtime, kTestMarker);
  EXPECT_EQ(first.role, InstanceRole::first);
  ASSERT_TRUE(first.lock.has_value());
  EXPECT_TRUE(std::filesystem::exists(*runtime / "TavnTypeSettings-77.lock"));
  const InstanceClaim second = claim_single_instance(runtime, kTestMarker);
  EXPECT_EQ(second.role, InstanceRole::second);
  EXPECT_FALSE(second.lock.has_value());
  first.lock.reset();
  EXPECT_EQ(claim_single_instance(runtime, kTestMarker).role, InstanceRole::first);

  testdata::TempDir dir;
  const InstanceClaim lost = claim_single_instance(Result<std::filesystem::path>(dir.path() / "missing"), kTestMarker);
  EXPECT_EQ(lost.role, InstanceRole::first);
  EXPECT_FALSE(lost.lock.has_value());
}

}  // namespace
}  // namespace tavn::settings_shell

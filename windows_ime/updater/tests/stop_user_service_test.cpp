// SPDX-License-Identifier: Apache-2.0
#include "shutdown/stop_user_service.h"

#include <gtest/gtest.h>

#include "fake_service_stop_os.h"

namespace tavn::updater {
namespace {

using testing::FakeServiceStopOs;
using testing::kService;
using namespace std::chrono_literals;

// One branch of the stop: script bends the prepared fake, error is the exact failure text or
// nullopt for success, and requests_sent tells how far the exchange got.
struct Case {
  std::string name;
  std::function<void(FakeServiceStopOs&)> script;
  std::optional<std::string> error;
  std::size_t requests_sent;
};

// The counts mark the stages: 0 means nothing was sent, 1 that it ended at the hello, 2 that the
// shutdown request went out as well.
const Case kCases[] = {
    {"NoSocketIsDoneAtOnce", [](auto& os) { os.end_process(kService); }, std::nullopt, 0},
    {"ServiceExitsWhenAsked", [](auto&) {}, std::nullopt, 2},
    {"HelloRefused", [](auto& os) { os.hello_accepted = false; }, "服务端拒绝控制面握手（协议版本不符？）", 1},
    {"ServiceStaysPastFifteenSeconds", [](auto& os) { os.on_shutdown_request = nullptr; },
     "服务进程未在 15 秒内退出；安装尚未开始替换文件", 2},
    {"ServiceExitsJustInTime",
     [](auto& os) {
       // An end set for the full 15 seconds still counts as in time, so the limit is inclusive.
       os.on_shutdown_request = [](auto& w) { w.at(15s, [](auto& x) { x.end_process(kService); }); };
     },
     std::nullopt, 2},
    {"SocketBusy", [](auto& os) { os.busy_until = os.clock + 1s; },
     "连接服务进程失败：Resource temporarily unavailable (os error 11)", 0},
};

class StopUserService : public ::testing::TestWithParam<Case> {};

TEST_P(StopUserService, Branch) {
  const Case& c = GetParam();
  FakeServiceStopOs os;
  testing::install_running_service(os);
  // The script runs after the default service is installed, so that its changes are not
  // overwritten.
  c.script(os);
  const Result<void> result = stop_user_service(os);
  if (c.error) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), *c.error);
  } else {
    EXPECT_TRUE(result) << result.error();
  }
  EXPECT_EQ(os.sent.size(), c.requests_sent);
  // Handles must be back at zero on the failing branches too, not just after a clean stop.
  EXPECT_EQ(os.open_handles, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopUserService, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(StopUserServiceMessages, HelloNamesTheUpdaterThenShutdownFollows) {
  FakeServiceStopOs os;
  testing::install_running_service(os);
  // Both messages are checked in order: a shutdown sent ahead of the hello fails here.
  ASSERT_TRUE(stop_user_service(os));
  ASSERT_EQ(os.sent.size(), 2u);
  EXPECT_EQ(os.sent[0], Request(request::Hello{24, "", "tavn_updater/1.1.99", Role::control, "tavn_updater.exe"}));
  EXPECT_EQ(os.sent[1], Request(request::Control{control_action::Shutdown{}}));
}

}  // namespace
}  // namespace tavn::updater

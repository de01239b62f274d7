// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "main/second_instance.h"
#include "window/window_messages.h"

namespace tavn::settings_shell {
namespace {

using namespace std::chrono_literals;

// A second start's world: a clock that moves only when the start sleeps, a window that appears
// after a number of looks, and the service's pokes counted.
struct FakeWorld {
  // Starts at the clock's zero point, so the time since the epoch is the time the start has slept.
  // No real waiting happens in these tests.
  std::chrono::steady_clock::time_point now{};
  std::size_t looks = 0;
  std::optional<std::size_t> window_at_look;  // none: never appears
  std::vector<std::chrono::milliseconds> sleeps;
  std::vector<std::chrono::steady_clock::time_point> look_times;
  std::vector<InstanceMessage> sent;
  std::size_t pokes = 0;
  std::optional<std::chrono::steady_clock::time_point> poked_at;

  // The steps hold a pointer to this object, so the world must outlive the call they are passed
  // to. The order of the four entries is that of the struct they fill: find the window, read the
  // clock, sleep, poke the service.
  SecondInstanceSteps steps() {
    return SecondInstanceSteps{
        [this]() -> std::optional<InstanceSender> {
          look_times.push_back(now);
          // The count is compared before it goes up, so window_at_look is the number of looks that
          // fail first: 3 means that looks 0, 1 and 2 find nothing and the fourth finds the
          // window. With no value set, no look succeeds.
          if (!window_at_look || looks++ < *window_at_look) return std::nullopt;
          return InstanceSender([this](const InstanceMessage& m) { sent.push_back(m); });
        },
        [this] { return now; },
        [this](std::chrono::milliseconds wait) {
          sleeps.push_back(wait);
          now += wait;
        },
        [this] {
          ++pokes;
          poked_at = now;
        },
    };
  }
};

TEST(SecondInstance, NoWindowPollsEvery35MsForFourSecondsThenPokesTheService) {
  FakeWorld world;
  EXPECT_EQ(forward_to_running_instance(std::string("backup"), world.steps()), 0);
  // Looks at 0, 35, ... 3990 and one more after the sleep that passes the deadline.
  ASSERT_EQ(world.look_times.size(), 116U);
  // 3990 / 35 = 114, so 115 looks fall within the four seconds, and the one at 4025 makes 116.
  for (std::size_t i = 0; i < world.look_times.size(); ++i) {
    EXPECT_EQ(world.look_times[i] - world.look_times.front(), 35ms * static_cast<int>(i));
  }
  for (const auto wait : world.sleeps) EXPECT_EQ(wait, 35ms);
  EXPECT_GE(world.now - std::chrono::steady_clock::time_point{}, 4000ms);
  // The last sleep may overshoot the deadline by less than one step; here the clock ends at 4025
  // ms.
  EXPECT_LT(world.now - std::chrono::steady_clock::time_point{}, 4000ms + 35ms);
  EXPECT_TRUE(world.sent.empty());
  EXPECT_EQ(world.pokes, 1U);
}

TEST(SecondInstance, AWindowThatAppearsLateStillGetsTheRequest) {
  FakeWorld world;
  world.window_at_look = 3;
  EXPECT_EQ(forward_to_running_instance(std::string("help"), world.steps()), 0);
  EXPECT_EQ(world.look_times.size(), 4U);
  // The page goes before the request to come forward, and the service is poked even though a
  // window took the request.
  EXPECT_EQ(world.sent, (std::vector<InstanceMessage>{OpenPageMessage{12}, FrontMessage{}}));
  EXPECT_EQ(world.pokes, 1U);
}

TEST(SecondInstance, EachRequestIsHandedOverAsItsMessagesThenTheWindowComesForward) {
  const std::string forty_one = "edit-phrase:" + std::string(41, 'a');
  // Requests that are no known page, are absent, or carry a phrase with a space or 41 bytes send
  // nothing of their own. The window still comes forward, so a second start always has a visible
  // effect.
  const std::vector<std::pair<std::optional<std::string>, std::vector<InstanceMessage>>> cases = {
      {"backup", {OpenPageMessage{10}, FrontMessage{}}},
      {"help", {OpenPageMessage{12}, FrontMessage{}}},
      {"clipboard", {OpenPageMessage{6}, FrontMessage{}}},
      {"ai", {OpenPageMessage{13}, FrontMessage{}}},
      {"x", {FrontMessage{}}},
      {"", {FrontMessage{}}},
      {std::nullopt, {FrontMessage{}}},
      {"edit-phrase:abc", {CopyDataMessage{settings_window::kPhraseHandOver, "edit-phrase:abc"}, FrontMessage{}}},
      {"edit-phrase:a c", {FrontMessage{}}},
      {forty_one, {FrontMessage{}}},
  };
  for (const auto& [request, messages] : cases) {
    SCOPED_TRACE(request.value_or("(none)"));
    FakeWorld world;
    // Zero failed looks: the window is found at once, which is why no sleep may be recorded below.
    world.window_at_look = 0;
    EXPECT_EQ(forward_to_running_instance(request, world.steps()), 0);
    EXPECT_EQ(world.sent, messages);
    EXPECT_TRUE(world.sleeps.empty());
    EXPECT_EQ(world.pokes, 1U);
  }
}

}  // namespace
}  // namespace tavn::settings_shell

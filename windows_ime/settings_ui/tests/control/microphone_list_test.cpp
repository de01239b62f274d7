// SPDX-License-Identifier: Apache-2.0
// The voice page's microphone list: the capture devices with an id, named by their name or else
// their id; one WARN when the devices or their list cannot be had; and the listing thread waited
// for at most its limit, past which the list is empty and the timeout logged.
#include "control/microphone_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "captured_log/captured_log.h"
#include "scripted_audio_devices.h"

namespace tavn::settings_control {
namespace {

using namespace std::chrono_literals;
using settings_model::Microphone;
using testdata::ScriptedAudioDevices;

std::vector<Microphone> listed_from(Result<std::vector<CaptureEndpointInfo>> endpoints, testdata::CapturedLog& log) {
  return list_microphones(
      [&] {
        auto devices = std::make_unique<ScriptedAudioDevices>();
        devices->listed = endpoints;
        return Result<std::unique_ptr<AudioDevices>>(std::move(devices));
      },
      log);
}

TEST(ListMicrophones, EveryDeviceWithAnIdIsListedInOrder) {
  struct Case {
    const char* what;
    std::vector<CaptureEndpointInfo> endpoints;
    std::vector<Microphone> listed;
  };
  const Case cases[] = {
      {"no device", {}, {}},
      {"named", {{"alsa_input.usb", "USB Mic"}, {"alsa_input.pci", "Built-in"}},
       {{"USB Mic", "alsa_input.usb"}, {"Built-in", "alsa_input.pci"}}},
      {"a name that cannot be read is its id", {{"alsa_input.usb", std::nullopt}}, {{"alsa_input.usb", "alsa_input.usb"}}},
      {"an id that cannot be read is skipped", {{std::nullopt, "Ghost"}, {"bt", "Headset"}}, {{"Headset", "bt"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testdata::CapturedLog log;
    EXPECT_EQ(listed_from(c.endpoints, log), c.listed);
    EXPECT_EQ(log.size(), 0U) << "nothing logged";
  }
}

TEST(ListMicrophones, FailuresGiveAnEmptyListAndOneWarning) {
  {
    testdata::CapturedLog log;
    const auto none = list_microphones([] { return Result<std::unique_ptr<AudioDevices>>(fail("连接被拒绝")); }, log);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(log.lines(LogLevel::Warn), std::vector<std::string>{"枚举录音设备失败：枚举器创建失败：连接被拒绝"});
    EXPECT_EQ(log.size(), 1U);
  }
  {
    testdata::CapturedLog log;
    EXPECT_TRUE(listed_from(fail("Connection terminated"), log).empty());
    EXPECT_EQ(log.lines(LogLevel::Warn),
              std::vector<std::string>{"枚举录音设备失败：EnumAudioEndpoints 失败：Connection terminated"});
    EXPECT_EQ(log.size(), 1U);
  }
}

// A thread of that name runs the list, as the system would start it.
struct NamedThreads {
  std::vector<std::string> names;
  std::vector<std::thread> threads;
  bool refuse = false;
  ~NamedThreads() {
    for (std::thread& thread : threads) thread.join();
  }
  NamedThreadStart starter() {
    return [this](std::string name, std::function<void()> body) -> Result<void> {
      names.push_back(std::move(name));
      if (refuse) return fail("资源暂时不可用");
      threads.emplace_back(std::move(body));
      return {};
    };
  }
};

TEST(ListMicrophonesJob, TheListComesFromTheThreadTavnMicEnum) {
  testdata::CapturedLog log;
  NamedThreads threads;
  const std::vector<Microphone> listed = {{"USB Mic", "alsa_input.usb"}};
  EXPECT_EQ(list_microphones_job([&] { return listed; }, 5s, log, threads.starter()), listed);
  EXPECT_EQ(threads.names, std::vector<std::string>{"tavn-mic-enum"});
  EXPECT_EQ(log.size(), 0U);
}

// The job over the real listing of a scripted capture device with two endpoints: both reach the
// result on the thread "tavn-mic-enum".
TEST(ListMicrophonesJob, TheScriptedDevicesTwoEndpointsFillTheResult) {
  testdata::CapturedLog log;
  NamedThreads threads;
  const std::vector<CaptureEndpointInfo> endpoints = {{"alsa_input.usb", "USB Mic"}, {"alsa_input.pci", "Built-in"}};
  const std::vector<Microphone> listed =
      list_microphones_job([&] { return listed_from(endpoints, log); }, 5s, log, threads.starter());
  EXPECT_EQ(listed, (std::vector<Microphone>{{"USB Mic", "alsa_input.usb"}, {"Built-in", "alsa_input.pci"}}));
  EXPECT_EQ(threads.names, std::vector<std::string>{"tavn-mic-enum"});
  EXPECT_EQ(log.size(), 0U);
}

TEST(ListMicrophonesJob, AListLateBeyondTheLimitIsDroppedAndTheTimeoutLogged) {
  testdata::CapturedLog log;
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  std::vector<Microphone> result;
  {
    NamedThreads threads;
    const auto started = std::chrono::steady_clock::now();
    result = list_microphones_job(
        [&] {
          std::unique_lock lock(mutex);
          released_cv.wait(lock, [&] { return released; });
          return std::vector<Microphone>{{"Late", "late"}};
        },
        50ms, log, threads.starter());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 50ms);
    EXPECT_LT(waited, 2s) << "the window waits no longer than the limit";
    std::lock_guard lock(mutex);
    released = true;
    released_cv.notify_all();
  }
  EXPECT_TRUE(result.empty());
  EXPECT_EQ(log.lines(LogLevel::Warn), std::vector<std::string>{"枚举录音设备失败：超时"});
  EXPECT_EQ(kMicrophoneListWait, 2s);
}

TEST(ListMicrophonesJob, AThreadThatCannotStartGivesAnEmptyList) {
  testdata::CapturedLog log;
  NamedThreads threads;
  threads.refuse = true;
  bool listed = false;
  EXPECT_TRUE(list_microphones_job(
                  [&] {
                    listed = true;
                    return std::vector<Microphone>{{"USB", "usb"}};
                  },
                  5s, log, threads.starter())
                  .empty());
  EXPECT_FALSE(listed);
}

}  // namespace
}  // namespace tavn::settings_control

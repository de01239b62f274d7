// SPDX-License-Identifier: Apache-2.0
#pragma once
// A Chinese engine whose candidate pages a test scripts: an engine owner over the asset builder's
// small zh folder (no user model, no Chinese input assets), with a page source that answers every
// key string with rows "<prefix><n>" for as many as asked, up to a total, and a composition of raw
// spans over the keys. The rows are native, each with its choice sealed to the request, and the page
// is assembled by the engine from them, so the choice traces and the rest of the call surface read
// it as one of the engine's. Its page calls can be held until the test lets them go.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine_mgr/native_engine.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "log/log_sink.h"

namespace tavn::testdata {

struct ChineseScript {
  std::mutex mutex;
  std::condition_variable changed;
  std::string prefix = "候";
  std::uint64_t total = 40;
  std::string first_row;  // when set, the first row's text instead of "<prefix>0"
  bool hold = false;      // page calls wait until released
  int calls = 0;
  int waiting = 0;
  std::vector<std::uint32_t> desired;
  std::vector<std::uint8_t> cancelled_on_return;
  std::map<std::string, RealtimeProduct> made;  // the scripted products by request

  void release();
  // Until count page calls are held at once (at most ten seconds).
  void wait_for_waiting(int count);
};

PageSourceRef chinese_source(std::shared_ptr<ChineseScript> script);

// The engine over folder/scripted-zh whose pages come from source; none (with a message in error)
// when it cannot be made.
std::shared_ptr<NativeEngine> scripted_zh_engine(const std::filesystem::path& folder, PageSourceRef source,
                                                 std::shared_ptr<LogSink> log, std::string& error);

}  // namespace tavn::testdata

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The speech stream: the body of the thread "tavn-asr" of one recognition. It opens the websocket
// of the recognition endpoint under the API base, sends the start message, forwards each audio
// chunk of its channel as one message, sends the end message when told to finish, and hands the
// server's answers to its sink. It never touches sessions or windows.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_sink.h"
#include "net/api_error.h"
#include "net/ws_url.h"  // kApiBaseRefused: the stream refuses the bases the sync channel refuses
#include "voice/asr_input.h"
#include "voice/asr_sink.h"

namespace tavn {

inline constexpr std::string_view kAsrPath = "/api/v1/ai/asr";
inline constexpr std::string_view kAsrRecordSummary = "在线语音识别";
inline constexpr std::string_view kAsrBadBase = kApiBaseRefused;
inline constexpr std::string_view kAsrBadHost = "ASR主机名不合法";
inline constexpr std::string_view kAsrBadHandshake = "构造握手请求失败：{}";
inline constexpr std::string_view kAsrTransportLine = "ASR transport stage={} reason={}";

// Audio chunks sent between two reads at most.
inline constexpr std::size_t kAsrChunksPerPass = 4;
inline constexpr std::chrono::milliseconds kAsrReadWait{100};
inline constexpr std::chrono::milliseconds kAsrBacklogReadWait{5};
// How long the server may stay silent after the end message before the stream gives up.
inline constexpr std::chrono::seconds kAsrEndedLimit{75};

struct AsrStreamRequest {
  std::string api_base;  // the api_base_url setting
  std::string language;  // the recognition code: "zh", "mw", "zw-wz", …
  std::optional<std::string> token;  // of the signed-in account
};

// What one pass of the streaming loop did, for tests.
struct AsrPass {
  std::size_t audio_sent = 0;
  bool end_sent = false;
  std::chrono::milliseconds read_wait{0};  // the wait of the pass's read
};

// What the stream runs on. Tests replace the clock, the log, the records and the flag.
struct AsrStreamEnv {
  std::function<bool()> offline_mode;         // read once, at the start
  std::function<std::string()> ui_language;   // the x-tavn-ui-language value at the handshake
  std::vector<std::string> extra_roots;       // PEM roots trusted besides the system's
  std::function<std::chrono::steady_clock::time_point()> clock;
  LogSink* log = nullptr;
  std::function<void(std::string_view kind, std::string summary, std::string detail)> error_record;
  std::function<void(const AsrPass&)> trace;  // none: nothing traced
  std::chrono::milliseconds connect_limit{8'000};
  std::chrono::milliseconds send_limit{25'000};
  std::chrono::milliseconds ended_limit{kAsrEndedLimit};
};

// The process's offline switch, the interface language, TAVN_EXTRA_CA_FILE's roots, the steady
// clock, the service log and queue_crash_record.
AsrStreamEnv system_asr_stream_env();

// The endpoint's address under the base: trailing "/" removed, "https://" made "wss://" and
// "http://" made "ws://" (only towards 127.0.0.1, ::1 or localhost), then kAsrPath. Any other base
// is the generic failure carrying kAsrBadBase filled with the base.
std::expected<std::string, ApiError> asr_stream_url(std::string_view api_base);

// Runs one recognition to its end; results reach the caller only through the sink, whose
// on_finished is always the last call. Once connecting began, the channel is dropped before it.
void asr_stream(AsrReceiver audio, AsrStreamRequest request, std::shared_ptr<AsrSink> sink,
                const AsrStreamEnv& env = system_asr_stream_env());

// The end of a stream thread, for the one starter that waits for it.
class AsrThreadEnd {
 public:
  void mark_ended();
  void join();

 private:
  std::mutex mutex_;
  std::condition_variable ended_cv_;
  bool ended_ = false;
};

}  // namespace tavn

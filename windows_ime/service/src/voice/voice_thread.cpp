// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_thread.h"

#include <fmt/format.h>

#include <utility>

#include "threads/named_thread.h"

namespace tavn {
namespace {

// Marks the end even when the stream leaves by a panic, so a joining action never hangs.
struct EndMark {
  std::shared_ptr<AsrThreadEnd> end;
  ~EndMark() { end->mark_ended(); }
};

}  // namespace

void AsrThreadEnd::mark_ended() {
  {
    std::lock_guard guard(mutex_);
    ended_ = true;
  }
  ended_cv_.notify_all();
}

void AsrThreadEnd::join() {
  std::unique_lock guard(mutex_);
  ended_cv_.wait(guard, [&] { return ended_; });
}

Result<VoiceSessionThread> spawn_voice_session_thread(std::string api_base, std::optional<std::string> token,
                                                      std::string asr_code, std::shared_ptr<AsrSink> sink,
                                                      AsrStreamEnv env) {
  AsrChannel channel = make_asr_channel();
  auto end = std::make_shared<AsrThreadEnd>();
  // A std::function must be copyable; the receiver and the sink move in through this.
  struct Launch {
    AsrReceiver receiver;
    AsrStreamRequest request;
    std::shared_ptr<AsrSink> sink;
    AsrStreamEnv env;
  };
  auto launch = std::make_shared<Launch>(Launch{std::move(channel.receiver),
                                                AsrStreamRequest{std::move(api_base), std::move(asr_code), std::move(token)},
                                                std::move(sink), std::move(env)});
  auto started = start_named_thread_with_stack("tavn-asr", kWorkerStackBytes, [launch, end] {
    EndMark mark{end};
    asr_stream(std::move(launch->receiver), std::move(launch->request), std::move(launch->sink), launch->env);
  });
  if (!started) return fail(fmt::format(fmt::runtime(kVoiceThreadFailed), started.error()));
  return VoiceSessionThread{std::move(channel.sender), std::move(end)};
}

}  // namespace tavn

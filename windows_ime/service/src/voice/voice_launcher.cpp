// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_launcher.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "threads/named_thread.h"
#include "voice/voice_sink.h"

namespace tavn {
namespace {

constexpr std::string_view kAudioThreadName = "tavn-audio";

// One of the flags, kept alive by the flags it belongs to.
SharedFlag flag_of(const std::shared_ptr<VoiceFlags>& flags, std::atomic<bool> VoiceFlags::*member) {
  return SharedFlag(flags, &((*flags).*member));
}

class SessionVoiceLauncher final : public VoiceLauncher {
 public:
  explicit SessionVoiceLauncher(VoiceLaunchEnv env) : env_(std::move(env)) {}

  Result<AsrSender> spawn_voice_session_thread(const VoiceRequest& request, std::shared_ptr<VoiceFlags> flags,
                                               std::uint64_t capture, std::uint64_t connection_id) override {
    VoiceText text;
    text.space_join = request.asr_code != "zh";
    auto sink = std::make_shared<VoiceSessionSink>(VoiceSinkParts{request, env_.ui, env_.hub, std::move(text),
                                                                  flag_of(flags, &VoiceFlags::done),
                                                                  flag_of(flags, &VoiceFlags::recording),
                                                                  connection_id, capture, env_.polish});
    Result<VoiceSessionThread> stream = env_.start_stream(request.api_base, request.token, request.asr_code, sink);
    if (!stream) return fail(std::move(stream.error()));

    SessionCapture audio{stream->sender,
                         flag_of(flags, &VoiceFlags::recording),
                         env_.ui,
                         connection_id,
                         capture,
                         request.microphone,
                         request.fallback_notice.empty() ? std::nullopt
                                                         : std::optional<std::string>(request.fallback_notice),
                         flag_of(flags, &VoiceFlags::stop)};
    Result<void> started = env_.start_capture(std::move(audio));
    if (!started) {
      // Without a microphone the speech cannot go on: the stream is told to drop it, unheard.
      flags->done.store(true);
      flags->recording.store(false);
      send_voice_stop(stream->sender, AsrCancel{});
      return fail(fmt::format(fmt::runtime(kCaptureThreadFailed), started.error()));
    }
    return std::move(stream->sender);
  }

 private:
  VoiceLaunchEnv env_;
};

}  // namespace

VoiceStreamStart system_voice_stream_start() {
  return [](std::string api_base, std::optional<std::string> token, std::string asr_code,
            std::shared_ptr<AsrSink> sink) {
    return spawn_voice_session_thread(std::move(api_base), std::move(token), std::move(asr_code), std::move(sink));
  };
}

VoiceCaptureStart system_voice_capture_start() {
  return [](SessionCapture capture) {
    auto moved = std::make_shared<SessionCapture>(std::move(capture));
    return start_named_thread_with_stack(std::string(kAudioThreadName), kWorkerStackBytes,
                                         [moved] { session_capture_main(std::move(*moved)); });
  };
}

Result<void> start_translation_capture(AsrSender sender, std::string microphone, SharedFlag stop) {
  return start_translation_capture(std::move(sender), std::move(microphone), std::move(stop), system_capture_deps(),
                                   [](std::string name, std::size_t stack_bytes, std::function<void()> body) {
                                     return start_named_thread_with_stack(std::move(name), stack_bytes,
                                                                          std::move(body));
                                   });
}

Result<void> start_translation_capture(AsrSender sender, std::string microphone, SharedFlag stop, CaptureDeps deps,
                                       const CaptureThreadStart& start_thread) {
  // The thread's body owns what it captures with: the caller's copies may be gone before it runs.
  auto moved = std::make_shared<AsrSender>(std::move(sender));
  return start_thread(std::string(kAudioThreadName), kWorkerStackBytes,
                      [moved, microphone = std::move(microphone), stop = std::move(stop), deps = std::move(deps)] {
                        capture_thread_main(std::move(*moved), microphone, stop, deps);
                      });
}

std::shared_ptr<VoiceLauncher> session_voice_launcher(VoiceLaunchEnv env) {
  return std::make_shared<SessionVoiceLauncher>(std::move(env));
}

}  // namespace tavn

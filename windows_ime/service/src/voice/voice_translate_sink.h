// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's voice input: the recognizer's results kept together on its thread and
// handed to the window as posted messages (WM_APP+44 the current text, WM_APP+42 the end), since
// only the UI thread touches the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "settings/settings_values.h"
#include "voice/asr_sink.h"
#include "voice/voice_text.h"

namespace tavn {

// The voice text settings read when the recognition starts.
struct VoiceTextOptions {
  MongolianEncodingMode encoding = MongolianEncodingMode::Unicode;
  std::uint8_t punct_mode = 0;
  bool strip_trailing = false;
  bool digits_to_arabic = false;
};

class VoiceTranslateSink final : public AsrSink {
 public:
  // language: the recognition's code; segments are joined with a space unless it is "zh".
  VoiceTranslateSink(WindowHandle window, std::uint64_t session, std::uint64_t generation, std::string language,
                     VoiceTextOptions options);

  void on_partial(std::string_view text) override;
  void on_final(std::string_view text) override;
  void on_error(std::string_view text) override;
  void on_finished() override;

 private:
  std::string current_text() const;
  void post_current_text() const;

  WindowHandle window_;
  std::uint64_t session_ = 0;
  std::uint64_t generation_ = 0;
  std::string language_;
  VoiceTextOptions options_;
  // Only the recognizer's thread calls the sink, so these need no lock.
  VoiceText text_;
  std::optional<std::string> error_;
};

}  // namespace tavn

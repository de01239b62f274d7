// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_translate_sink.h"

#include <memory>
#include <utility>

#include "shared_state/posted_record.h"
#include "shared_state/translation_window_messages.h"

namespace tavn {

// Collects recognition results and posts them to the translation window, tagged with the session
// and generation given at construction. Each partial or final result posts the whole text so far,
// not just the new piece. An error is held back until on_finished, which posts the single closing
// record.
VoiceTranslateSink::VoiceTranslateSink(WindowHandle window, std::uint64_t session, std::uint64_t generation,
                                       std::string language, VoiceTextOptions options)
    : window_(window), session_(session), generation_(generation), language_(std::move(language)), options_(options) {
  text_.space_join = language_ != "zh";
}

void VoiceTranslateSink::on_partial(std::string_view text) {
  text_.pending = std::string(text);
  post_current_text();
}

void VoiceTranslateSink::on_final(std::string_view text) {
  text_.committed = join_voice_text(text_, text);
  // current_text joins pending onto committed, so the finished segment would otherwise appear
  // twice.
  text_.pending.clear();
  post_current_text();
}

// Nothing is posted yet; a second error before the end replaces the first.
void VoiceTranslateSink::on_error(std::string_view text) { error_ = std::string(text); }

void VoiceTranslateSink::on_finished() {
  auto record = std::make_unique<CaptureOcrResultMsg>();
  record->owner = session_;
  record->generation = generation_;
  // An error takes the place of the collected text in the closing record.
  if (error_) {
    record->kind = static_cast<std::uint8_t>(CaptureOcrKind::Error);
    record->text = std::exchange(error_, std::nullopt);
  } else {
    record->kind = static_cast<std::uint8_t>(CaptureOcrKind::Text);
    record->text = current_text();
  }
  // A window that is gone takes nothing: the record comes back and is freed here.
  (void)post_record(window_, kCaptureOcrResultMessage, std::move(record));
}

std::string VoiceTranslateSink::current_text() const {
  // Voice settings are applied to a fresh join each time, so text_ keeps the raw recognition and
  // is not converted twice.
  return apply_asr_text(join_voice_text(text_, text_.pending), language_, options_.encoding, options_.punct_mode,
                        options_.strip_trailing, options_.digits_to_arabic);
}

void VoiceTranslateSink::post_current_text() const {
  auto record = std::make_unique<PartialTextMsg>(PartialTextMsg{current_text(), session_, generation_});
  (void)post_record(window_, kPartialTextMessage, std::move(record));
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_sink.h"

#include <utility>

#include "settings/output_encoding.h"
#include "shared_state/hud_voice_record.h"
#include "shared_state/popup.h"
#include "voice/voice_session.h"

namespace tavn {

// Turns the recognizer's callbacks into numbered revisions of one dictated text. Partial and final
// results update the shared text under its lock, then go through show to push; an error or a
// normal finish goes through finish, which sends the last revision. The shared done flag gates all
// four callbacks: the first ending sets it, and so does a revision the hub does not take, after
// which later callbacks return at once.
VoiceSessionSink::VoiceSessionSink(VoiceSinkParts parts)
    : request_(std::move(parts.request)),
      ui_(std::move(parts.ui)),
      hub_(std::move(parts.hub)),
      text_(std::move(parts.text)),
      done_(std::move(parts.done)),
      recording_(std::move(parts.recording)),
      session_(parts.session),
      capture_(parts.capture),
      polish_(std::move(parts.polish)) {}

void VoiceSessionSink::on_partial(std::string_view text) {
  if (done_->load()) return;
  std::string display;
  if (auto held = text_.lock()) {
    (*held)->pending = std::string(text);
    display = join_voice_text(**held, (*held)->pending);
  }
  // The lock is already released here, so encoding and pushing do not hold up other users of the
  // text.
  show(std::move(display));
}

void VoiceSessionSink::on_final(std::string_view text) {
  if (done_->load()) return;
  std::string display;
  if (auto held = text_.lock()) {
    (*held)->committed = join_voice_text(**held, text);
    (*held)->pending.clear();
    display = (*held)->committed;
  }
  show(std::move(display));
}

void VoiceSessionSink::on_error(std::string_view text) {
  // The exchange lets just one ending through: an on_finished that follows an error sends no
  // second last revision.
  if (done_->exchange(true)) return;
  end_recording();
  finish(false);
  if (ui_) show_timed_notice(ui_, std::string(text), kVoiceErrorNoticeSeconds);
}

void VoiceSessionSink::on_finished() {
  if (done_->exchange(true)) return;
  end_recording();
  finish(true);
  if (ui_) (void)replace_hud_record(*ui_, std::nullopt);
}

void VoiceSessionSink::show(std::string display) {
  display = apply_asr_text(display, request_.language, static_cast<MongolianEncodingMode>(request_.mongolian_encoding),
                           request_.punct_mode, request_.strip_trailing, request_.digits_to_arabic);
  if (ui_) set_voice_state(*ui_, session_, capture_, recording_->load());
  push(std::move(display), false);
}

void VoiceSessionSink::finish(bool success) {
  std::string display;
  // A hypothesis that never became final still counts: with space joining, committed "good" and
  // pending "day" end as "good day".
  if (auto held = text_.lock()) display = join_voice_text(**held, (*held)->pending);
  // In Unicode first: the tidying reads Unicode, and the output encoding is applied once, last.
  std::string text = apply_asr_text(display, request_.language, MongolianEncodingMode::Unicode, request_.punct_mode,
                                    request_.strip_trailing, request_.digits_to_arabic);
  if (success && request_.ai_polish && !text.empty()) {
    text = polish_voice_text(std::move(text), request_.language, request_.api_base, request_.token, polish_);
  }
  if (asr_language_tag(request_.language) == "mw") {
    text = encode_output_text(static_cast<MongolianEncodingMode>(request_.mongolian_encoding), text);
  }
  push(std::move(text), true);
}

void VoiceSessionSink::push(std::string text, bool finished) {
  // fetch_add returns the old value, so the first revision is 1.
  const std::uint64_t revision = revision_.fetch_add(1) + 1;
  if (!hub_ || !hub_->push_session_event(session_, server_event::VoiceRevision{capture_, revision, std::move(text),
                                                                               finished})) {
    done_->store(true);
  }
}

void VoiceSessionSink::end_recording() {
  recording_->store(false);
  if (ui_) clear_voice_owner(*ui_, session_, capture_);
}

}  // namespace tavn

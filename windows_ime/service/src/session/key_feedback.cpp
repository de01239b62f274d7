// SPDX-License-Identifier: Apache-2.0
#include "session/key_feedback.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "shared_state/popup.h"
#include "shared_state/ui_post.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Low byte first, as RIFF requires whatever the machine's byte order: 0x1234 is written as 34 12.
void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// Builds a whole WAV file in memory: a 44-byte header, then 16-bit mono samples. The sizes in the
// header are computed from kClickSamples before any sample is written, so the loop must write
// exactly that many.
std::vector<std::uint8_t> make_click(std::uint32_t volume) {
  std::vector<std::uint8_t> wav;
  wav.reserve(kClickWavBytes);
  const std::uint32_t data_bytes = kClickSamples * 2;
  put_tag(wav, "RIFF");
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the data
  // chunk's header make 36, plus the samples.
  put_u32(wav, 36 + data_bytes);
  // The trailing space belongs to the chunk id, which must be four characters long.
  put_tag(wav, "WAVEfmt ");
  put_u32(wav, 16);
  put_u16(wav, 1);  // PCM
  put_u16(wav, 1);  // mono
  put_u32(wav, kClickSampleRate);
  // Bytes per second, then bytes per frame: one channel of two bytes.
  put_u32(wav, kClickSampleRate * 2);
  put_u16(wav, 2);
  put_u16(wav, 16);
  put_tag(wav, "data");
  put_u32(wav, data_bytes);
  // Volume is a percentage, so 50 gives an amplitude of 6000.
  const double amplitude = static_cast<double>(volume) / 100.0 * 12000.0;
  for (std::uint32_t i = 0; i < kClickSamples; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(kClickSampleRate);
    // An 1800 Hz sine under an exponential decay: after 10 ms the envelope is exp(-1.8), about 17
    // percent of its start.
    const double sample = std::exp(-180.0 * t) * std::sin(2.0 * std::numbers::pi * 1800.0 * t) * amplitude;
    // Clamping comes before the cast because converting a double outside the range of int16_t is
    // undefined.
    const auto value = static_cast<std::int16_t>(std::clamp(sample, -32768.0, 32767.0));
    put_u16(wav, static_cast<std::uint16_t>(value));
  }
  return wav;
}

}  // namespace

// Clips are made on first use and then shared for the life of the process. Volume is clamped
// before the lookup, so 0 and 10 share one clip, as do 100 and 255, and the map holds at most 91.
// The lock also covers the making, so two threads can't build the same clip twice.
SoundClip key_click_wav(std::uint8_t volume) {
  static std::mutex mutex;
  static std::map<std::uint32_t, SoundClip> clips;
  const std::uint32_t v = std::clamp<std::uint32_t>(volume, 10, 100);
  std::lock_guard guard(mutex);
  SoundClip& clip = clips[v];
  if (!clip) clip = std::make_shared<const std::vector<std::uint8_t>>(make_click(v));
  return clip;
}

void play_key_click(std::uint8_t volume, AudioOutput& output) { output.play_async(key_click_wav(volume)); }

void show_language_hud(const InputSession& session, Language language) {
  const Settings& settings = *session.settings;
  if (!settings.win_switch_hud || !session.context || !session.context->ui) return;
  const UiTables tables = ui_string_tables(settings.ui_language);
  Popup popup;
  popup.kind = kHudPopup;
  if (language == Language::Latin) {
    popup.text = std::string(ui_text(tables, "hud.latin"));
    popup.flags = kLatinHudFlag;
  } else {
    popup.text = language_label(tables, language);
  }
  show_timed_popup(session.context->ui, std::move(popup), 1, 200'000'000);
}

void publish_focus_language(UiHandle& ui, std::uint64_t connection_id, Language language, bool focused) {
  bool repaint = false;
  {
    auto state = ui.state.lock();
    if (!state) return;
    UiPendingState& ui_state = **state;
    // Read before either branch writes the new language, and with contains first, because
    // operator[] alone would insert an entry for an unknown connection.
    const std::optional<Language> old_language = ui_state.connection_languages.contains(connection_id)
                                                     ? std::optional(ui_state.connection_languages[connection_id])
                                                     : std::nullopt;
    if (focused) {
      // Must be read before focused_connection is overwritten below; it decides both the reset of
      // the Shift claim and the repaint.
      const bool was_focused = ui_state.focused_connection == connection_id;
      if (!was_focused) ui_state.shift_release_claimed.erase(connection_id);
      ui_state.connection_languages[connection_id] = language;
      ui_state.focused_connection = connection_id;
      // A waiting activation is met once, by the connection it names, and then cleared so that a
      // later focus doesn't set the target again.
      if (ui_state.activation_waiting == connection_id) {
        ui_state.activation_target = std::pair(connection_id, language);
        ui_state.activation_waiting.reset();
      }
      // Reporting the same focus and language again asks for no redraw.
      repaint = !was_focused || old_language != language;
    } else {
      ui_state.shift_release_claimed.erase(connection_id);
      ui_state.connection_languages[connection_id] = language;
      // Only the connection that holds the focus may clear it: if B gained focus before A reported
      // its loss, B keeps it.
      if (ui_state.focused_connection == connection_id) ui_state.focused_connection.reset();
      repaint = true;
    }
  }
  // Asked for after the block above has released the state lock.
  if (repaint) request_redraw(ui);
}

bool panel_has_key_focus(UiHandle& ui) {
  auto state = ui.state.lock();
  // A state that can't be locked counts as no focus.
  return state && (*state)->panel_key_focus;
}

}  // namespace tavn

#include "voice/hud_record.h"

#include <utility>

#include <thread>

#include "shared_state/ui_post.h"
#include "threads/named_thread.h"

namespace tavn {

std::uint64_t replace_hud_record(UiHandle& ui, std::optional<HudVoiceRecord> record) {
  std::uint64_t generation = 0;
  {
    auto slot = ui.voice.lock();
    if (slot) {
      (*slot)->record = std::move(record);
      generation = ++(*slot)->generation;
    }
  }
  // Dropped here, outside the lock, when it could not be stored.
  record.reset();
  request_redraw(ui);
  return generation;
}

void show_timed_hud_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::chrono::nanoseconds duration) {
  HudVoiceRecord notice;
  notice.text = std::move(text);
  notice.state = HudVoiceState::Notice;
  const std::uint64_t shown = replace_hud_record(*ui, std::move(notice));
  if (shown == 0) return;
  (void)start_named_thread("tavn-hud-notice", [ui, shown, duration] {
    std::this_thread::sleep_for(duration);
    {
      auto slot = ui->voice.lock();
      if (!slot || (*slot)->generation != shown) return;
      (*slot)->record.reset();
      ++(*slot)->generation;
    }
    request_redraw(*ui);
  });
}

std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui) {
  auto slot = ui.voice.lock();
  if (!slot) return std::nullopt;
  return (*slot)->record;
}

}  // namespace tavn

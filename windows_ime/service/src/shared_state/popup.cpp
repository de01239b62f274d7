// SPDX-License-Identifier: Apache-2.0
#include "shared_state/popup.h"

#include <utility>

#include "shared_state/hud_voice_record.h"
#include "shared_state/notice_timer.h"
#include "shared_state/ui_post.h"

namespace tavn {

void show_timed_popup(const std::shared_ptr<UiHandle>& ui, Popup popup, std::uint64_t seconds,
                      std::uint32_t nanoseconds) {
  const std::chrono::nanoseconds duration = notice_wait(seconds, nanoseconds);
  popup.duration = duration;
  std::uint64_t serial = 0;
  {
    auto state = ui->state.lock();
    if (!state) return;
    serial = ++(*state)->notice_generation;
    (*state)->notice = std::move(popup);
  }
  request_redraw(*ui);
  (void)start_notice_timer(ui, "tavn-popup-timer", duration, [serial](UiHandle& handle) {
    {
      auto state = handle.state.lock();
      if (!state || (*state)->notice_generation != serial) return;
      (*state)->notice.reset();
    }
    request_redraw(handle);
  });
}

void show_timed_notice(const std::shared_ptr<UiHandle>& ui, HudVoiceRecord notice, std::uint64_t seconds,
                       std::uint32_t nanoseconds) {
  const std::uint64_t shown = replace_hud_record(*ui, std::move(notice));
  (void)start_notice_timer(ui, "tavn-hud-notice", notice_wait(seconds, nanoseconds), [shown](UiHandle& handle) {
    {
      auto slot = handle.voice.lock();
      // A broken lock leaves the slot alone, but the HUD is still told to look again.
      if (slot) {
        if ((*slot)->generation != shown) return;
        (*slot)->record.reset();
      }
    }
    request_redraw(handle);
  });
}

void show_timed_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::uint64_t seconds,
                       std::uint32_t nanoseconds) {
  HudVoiceRecord notice;
  notice.text = std::move(text);
  notice.state = HudVoiceState::Notice;
  show_timed_notice(ui, std::move(notice), seconds, nanoseconds);
}

}  // namespace tavn

#include "shared_state/popup.h"

#include <thread>
#include <utility>

#include "shared_state/ui_post.h"
#include "threads/named_thread.h"

namespace tavn {

void show_timed_popup(const std::shared_ptr<UiHandle>& ui, Popup popup, std::uint64_t seconds,
                      std::uint32_t nanoseconds) {
  const auto duration = std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
  popup.duration = duration;
  std::uint64_t serial = 0;
  {
    auto state = ui->state.lock();
    if (!state) return;
    serial = ++(*state)->notice_generation;
    (*state)->notice = std::move(popup);
  }
  request_redraw(*ui);
  (void)start_named_thread("tavn-popup-timer", [ui, serial, duration] {
    std::this_thread::sleep_for(duration);
    {
      auto state = ui->state.lock();
      if (!state || (*state)->notice_generation != serial) return;
      (*state)->notice.reset();
    }
    request_redraw(*ui);
  });
}

void show_timed_notice(const std::shared_ptr<UiHandle>& ui, std::string text, std::uint64_t seconds,
                       std::uint32_t nanoseconds) {
  Popup popup;
  popup.text = std::move(text);
  popup.kind = kNoticePopup;
  show_timed_popup(ui, std::move(popup), seconds, nanoseconds);
}

}  // namespace tavn

#include "session/shared_records.h"

#include "platform/foreground.h"

namespace tavn {

std::shared_ptr<EventHub> new_event_hub() { return std::make_shared<EventHub>(); }

std::shared_ptr<UiHandle> new_ui_handle(std::shared_ptr<EventHub> hub, Language language) {
  auto ui = std::make_shared<UiHandle>();
  ui->current_language.store(language);
  ui->focus_query = foreground_focus_window;
  if (auto state = ui->state.lock()) (*state)->announcer = std::move(hub);
  return ui;
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "session/service_context.h"

#include <utility>

#include "session/session_engine.h"
#include "session/shared_records.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

// Builds the ServiceContext and wires the event hub into the engine side and, when there is one,
// the UI handle. The shorter overload makes a fresh hub and hands everything to the longer one.
// The UI wiring is done on the parameter before it is moved into the context.
std::shared_ptr<ServiceContext> make_service_context(std::shared_ptr<EngineManager> manager,
                                                     std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> settings) {
  return make_service_context(std::move(manager), std::move(ui), std::move(settings), new_event_hub());
}

std::shared_ptr<ServiceContext> make_service_context(std::shared_ptr<EngineManager> manager,
                                                     std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> settings,
                                                     std::shared_ptr<EventHub> hub) {
  auto context = std::make_shared<ServiceContext>();
  context->hub = std::move(hub);
  context->engines = std::make_shared<EngineSessionContext>();
  context->engines->manager = std::move(manager);
  // A plain pointer: the hub reference in the context keeps its target alive, so the sink must not
  // be used through engines once the hub is gone.
  context->engines->events = context->hub.get();
  if (ui) {
    // A lookup that was set beforehand is kept.
    if (!ui->text_lookup) ui->text_lookup = catalog_text;
    if (auto state = ui->state.lock()) (*state)->announcer = context->hub;
    ui->event_hub = context->hub;
  }
  context->ui = std::move(ui);
  context->settings = std::move(settings);
  context->voice = std::make_shared<VoiceOwnerSlot>();
  return context;
}

void drop_connection_context(std::shared_ptr<ServiceContext>& context) { context.reset(); }

}  // namespace tavn

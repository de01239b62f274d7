// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service-wide record as start-up assembles it: the event hub becomes the engine manager's
// event sink and the UI host's language announcer, and the UI host reads texts from the catalog.
#include <memory>

#include "session/input_session.h"

namespace tavn {

class EngineManager;

std::shared_ptr<ServiceContext> make_service_context(std::shared_ptr<EngineManager> manager,
                                                     std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> settings);

// The same over an event hub made earlier (the one the UI handle announces to).
std::shared_ptr<ServiceContext> make_service_context(std::shared_ptr<EngineManager> manager,
                                                     std::shared_ptr<UiHandle> ui,
                                                     std::shared_ptr<SettingsStore> settings,
                                                     std::shared_ptr<EventHub> hub);

// Releases the connection's reference; the last one releases the shared parts and the voice slot.
void drop_connection_context(std::shared_ptr<ServiceContext>& context);

}  // namespace tavn

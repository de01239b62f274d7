// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records the service's threads share, as they start out.
#include <memory>

#include "language/language.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"

namespace tavn {

// Open, nothing queued, no session registered, nobody waiting.
std::shared_ptr<EventHub> new_event_hub();

// No host window until the UI thread publishes one, no repaint pending, the hub as the language
// announcer, the given language, the foreground focus query, the settings at their defaults and
// every list and table empty.
std::shared_ptr<UiHandle> new_ui_handle(std::shared_ptr<EventHub> hub, Language language);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the system tells assistive technology: UiaRaiseAutomationEvent,
// UiaRaiseAutomationPropertyChangedEvent and NotifyWinEvent. Headless, nobody listens; every event
// goes to one log, in the order raised across all three kinds, which tests and the screen-reader
// stand-in read. The log keeps the newest kAutomationEventLogCapacity events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system/accessibility.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

enum class AutomationEventKind : std::uint8_t { Automation, PropertyChanged, WinEvent };

struct AutomationEventRecord {
  AutomationEventKind kind = AutomationEventKind::Automation;
  // The element's, as it answered when the event was raised (UI Automation events).
  std::string element_name{};
  std::string automation_id{};
  WindowHandle window{};  // WinEvents
  std::uint32_t event_id = 0;  // a kUia...EventId, or a kEvent... WinEvent
  std::int32_t property_id = 0;
  AutomationValue old_value{};
  AutomationValue new_value{};
  std::int32_t object_id = 0;
  std::int32_t child_id = 0;
  friend bool operator==(const AutomationEventRecord&, const AutomationEventRecord&) = default;
};

inline constexpr std::size_t kAutomationEventLogCapacity = 1024;

// InvalidArgument for a null provider, which logs nothing.
AutomationResult<void> uia_raise_automation_event(const AutomationProviderPtr& provider, std::int32_t event_id);
AutomationResult<void> uia_raise_property_changed_event(const AutomationProviderPtr& provider,
                                                        std::int32_t property_id, AutomationValue old_value,
                                                        AutomationValue new_value);
void notify_win_event(std::uint32_t event, WindowHandle window, std::int32_t object_id, std::int32_t child_id);

std::vector<AutomationEventRecord> automation_event_log();
void clear_automation_event_log();

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/accessibility_events.h"

#include <deque>
#include <mutex>
#include <utility>

namespace tavn {
namespace {

// Records accessibility events in a bounded in-memory log shared by the whole process. The raising
// functions each build a record on their own thread and hand it to append, which holds the mutex
// only to drop the oldest entry and add the new one. Readers get a copy taken under the same
// mutex, so raising, reading and clearing may happen on different threads.
struct EventLog {
  std::mutex mutex;
  std::deque<AutomationEventRecord> records;
};

// Never destroyed: windows may raise events while the process exits.
EventLog& event_log() {
  static EventLog* const log = new EventLog();
  return *log;
}

// Testing for equality is enough to bound the log: records are added only here, one at a time and
// under the lock, so the size cannot step past the capacity.
void append(AutomationEventRecord record) {
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  // A service that runs for weeks raises events all along and nobody reads them.
  if (log.records.size() == kAutomationEventLogCapacity) log.records.pop_front();
  log.records.push_back(std::move(record));
}

// The element's name and id are read before the log's lock: a provider may take locks of its own.
AutomationEventRecord record_for(const AutomationProvider& provider, AutomationEventKind kind) {
  // Fields that the event's kind does not use keep their defaults.
  AutomationEventRecord record;
  record.kind = kind;
  record.element_name = provider.name();
  record.automation_id = provider.automation_id();
  return record;
}

}  // namespace

AutomationResult<void> uia_raise_automation_event(const AutomationProviderPtr& provider, std::int32_t event_id) {
  if (!provider) return std::unexpected(AutomationError::InvalidArgument);
  AutomationEventRecord record = record_for(*provider, AutomationEventKind::Automation);
  // The same field carries the WinEvent number in notify_win_event, so a reader must look at kind
  // before interpreting it.
  record.event_id = static_cast<std::uint32_t>(event_id);
  append(std::move(record));
  return {};
}

AutomationResult<void> uia_raise_property_changed_event(const AutomationProviderPtr& provider,
                                                        std::int32_t property_id, AutomationValue old_value,
                                                        AutomationValue new_value) {
  if (!provider) return std::unexpected(AutomationError::InvalidArgument);
  AutomationEventRecord record = record_for(*provider, AutomationEventKind::PropertyChanged);
  record.property_id = property_id;
  record.old_value = std::move(old_value);
  record.new_value = std::move(new_value);
  append(std::move(record));
  return {};
}

// Takes a bare handle rather than a provider, so the record has no element name or automation id,
// and nothing here can fail for a window that is gone.
void notify_win_event(std::uint32_t event, WindowHandle window, std::int32_t object_id, std::int32_t child_id) {
  AutomationEventRecord record;
  record.kind = AutomationEventKind::WinEvent;
  record.window = window;
  record.event_id = event;
  record.object_id = object_id;
  record.child_id = child_id;
  append(std::move(record));
}

std::vector<AutomationEventRecord> automation_event_log() {
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  // The copy is finished before the lock is released, so later events or a clear do not alter what
  // the caller holds.
  return {log.records.begin(), log.records.end()};
}

void clear_automation_event_log() {
  EventLog& log = event_log();
  std::lock_guard lock(log.mutex);
  log.records.clear();
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_accessibility.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"

namespace tavn {
namespace {

// Keeps the list of buttons that screen readers see in step with the painted status bar, and names
// each button. Every paint rebuilds the shared list under its mutex and compares the voice button
// before and after. A change is raised as a property event once the mutex is free. Hiding the bar
// only marks the list, so its elements stay readable.
constexpr auto kVoiceId = static_cast<std::uint8_t>(StatusItemKind::Voice);

// Under the list's lock.
std::optional<StatusBarElement> voice_element(const StatusBarAccessibility& list) {
  for (const StatusBarElement& element : list.elements) {
    // Returned as a copy, so it can still be compared after the list has been rebuilt and
    // unlocked.
    if (element.item == kVoiceId) return element;
  }
  return std::nullopt;
}

std::string with_shortcut(const UiTables& tables, std::string_view key, const Shortcut& shortcut) {
  std::string name(ui_text(tables, key));
  if (!shortcut.is_off()) name += " (" + shortcut_text(shortcut) + ")";
  return name;
}

}  // namespace

std::string status_bar_item_name(const UiTables& tables, const Shortcuts& shortcuts, std::uint8_t item,
                                 StatusBarVoice voice) {
  // Label and ids without a case leave the switch and get the mode button's name at the end.
  switch (static_cast<StatusItemKind>(item)) {
    case StatusItemKind::LanguageMenu: return std::string(ui_text(tables, "sec.lang"));
    case StatusItemKind::Punctuation: return with_shortcut(tables, "item.key.punct", shortcuts.punct);
    case StatusItemKind::Emoji: return with_shortcut(tables, "item.key.emoji", shortcuts.emoji);
    case StatusItemKind::Phrases: return with_shortcut(tables, "item.key.phrases", shortcuts.phrases);
    case StatusItemKind::Voice:
      switch (voice) {
        case StatusBarVoice::Recording: return std::string(ui_text(tables, "toolbar.voice_stop"));
        case StatusBarVoice::Finishing: return std::string(ui_text(tables, "toolbar.voice_finishing"));
        // Leaves only the inner switch and reaches the return below it, so the hot key is added
        // just while idle.
        case StatusBarVoice::Idle: break;
      }
      return with_shortcut(tables, "toolbar.voice", shortcuts.voice);
    case StatusItemKind::ScreenOcr: return with_shortcut(tables, "toolbar.ocr", shortcuts.ocr);
    case StatusItemKind::DocumentOcr: return std::string(ui_text(tables, "batch_ocr.title")) + " (PDF)";
    case StatusItemKind::Translate: return with_shortcut(tables, "item.tr.translate", shortcuts.translate);
    case StatusItemKind::Settings: return std::string(ui_text(tables, "tray.settings"));
    case StatusItemKind::Label: break;
  }
  return with_shortcut(tables, "item.key.toggle_lang", shortcuts.toggle_lang);
}

void update_status_bar_elements(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar,
                                const std::vector<StatusItem>& items, std::int32_t bar_x, std::int32_t bar_y,
                                std::uint32_t bar_width, std::uint32_t bar_height, const UiTables& tables,
                                const Shortcuts& shortcuts, StatusBarVoice voice, std::uint8_t focus_item) {
  // Both copies live outside the locked block because the events are raised after it. A client may
  // answer an event by reading an element, which takes the same mutex, and a std::mutex cannot be
  // locked twice by one thread.
  std::optional<StatusBarElement> voice_before;
  std::optional<StatusBarElement> voice_now;
  {
    std::lock_guard lock(list->mutex);
    // What a screen reader was last told of the voice button; nothing was told while hidden.
    if (list->alive) voice_before = voice_element(*list);
    list->root_name = kStatusBarRootName;
    list->left = bar_x;
    list->top = bar_y;
    list->width = bar_width;
    list->height = bar_height;
    list->focus_item = focus_item;
    list->alive = true;
    list->elements.clear();
    for (const StatusItem& item : items) {
      const auto id = static_cast<std::uint8_t>(item.kind);
      // Item offsets become screen coordinates: a bar at x = 100 with an item at 12 gives left =
      // 112.
      list->elements.push_back(StatusBarElement{
          .name = status_bar_item_name(tables, shortcuts, id, voice),
          .left = bar_x + static_cast<double>(item.x),
          .top = bar_y + static_cast<double>(item.y),
          .width = item.width,
          .height = item.height,
          .enabled = !(item.kind == StatusItemKind::Voice && voice == StatusBarVoice::Finishing),
          .item = id,
      });
    }
    // A mirrored bar lays its items out from the right; readers go from the left.
    std::stable_sort(list->elements.begin(), list->elements.end(),
                     [](const StatusBarElement& a, const StatusBarElement& b) { return a.left < b.left; });
    // Taken after the rebuild, so it carries the new name and enabling.
    voice_now = voice_element(*list);
  }
  // Nothing is raised when the bar was hidden before, or when the voice button is missing from the
  // old or the new list, as there is no pair to compare.
  if (!voice_before || !voice_now) return;
  const bool renamed = voice_before->name != voice_now->name;
  const bool enabling = voice_before->enabled != voice_now->enabled;
  if (!renamed && !enabling) return;
  const AutomationProviderPtr element = create_element_provider(list, bar, kVoiceId);
  if (renamed) {
    (void)uia_raise_property_changed_event(element, kUiaNamePropertyId, voice_before->name, voice_now->name);
  }
  if (enabling) {
    (void)uia_raise_property_changed_event(element, kUiaIsEnabledPropertyId, voice_before->enabled,
                                           voice_now->enabled);
  }
}

void mark_status_bar_elements_hidden(StatusBarAccessibility& list) {
  std::lock_guard lock(list.mutex);
  // With alive false, the next update takes no earlier voice button, so showing the bar again
  // raises no change event.
  list.alive = false;
  list.focus_item = kNoStatusItem;
}

void raise_status_bar_focus_event(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar,
                                  std::uint8_t item) {
  (void)uia_raise_automation_event(create_element_provider(list, bar, item), kUiaAutomationFocusChangedEventId);
}

}  // namespace tavn

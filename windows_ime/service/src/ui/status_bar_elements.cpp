// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_accessibility.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/window_system/accessibility_ids.h"
#include "ui/current_session.h"
#include "ui/status_bar_items.h"
#include "ui/status_bar_navigation.h"

namespace tavn {
namespace {

constexpr std::int32_t kOurProviderOptions = kProviderOptionsServerSideProvider |
                                             kProviderOptionsProviderOwnsSetFocus | kProviderOptionsUseComThreading;
constexpr HResult kElementNotAvailable = static_cast<HResult>(AutomationError::ElementNotAvailable);
constexpr HResult kElementNotEnabled = static_cast<HResult>(AutomationError::ElementNotEnabled);

// Under the list's lock.
const StatusBarElement* find_element(const StatusBarAccessibility& list, std::uint8_t item) {
  for (const StatusBarElement& element : list.elements) {
    if (element.item == item) return &element;
  }
  return nullptr;
}

std::uint32_t command_index(std::uint8_t item) {
  return item == kNoStatusItem ? 0 : command_index_of(static_cast<StatusItemKind>(item));
}

AutomationResult<void> as_result(HResult hr) {
  if (hr >= 0) return {};
  return std::unexpected(static_cast<AutomationError>(static_cast<std::uint32_t>(hr)));
}

bool contains(const StatusBarElement& e, double x, double y) {
  return x >= e.left && x < e.left + e.width && y >= e.top && y < e.top + e.height;
}

class StatusBarElementProvider final : public AutomationProvider {
 public:
  StatusBarElementProvider(std::shared_ptr<StatusBarAccessibility> list, WindowHandle bar, std::uint8_t item)
      : list_(std::move(list)), bar_(bar), item_(item) {}

  std::int32_t provider_options() const override { return kOurProviderOptions; }
  std::int32_t control_type() const override { return root() ? kUiaToolBarControlTypeId : kUiaButtonControlTypeId; }
  std::string automation_id() const override { return "status-bar." + std::to_string(command_index(item_)); }

  std::string name() const override {
    std::lock_guard lock(list_->mutex);
    const StatusBarElement* found = root() ? nullptr : find_element(*list_, item_);
    return found ? found->name : list_->root_name;
  }
  bool has_keyboard_focus() const override {
    std::lock_guard lock(list_->mutex);
    return !root() && list_->alive && list_->focus_item == item_ && find_element(*list_, item_);
  }
  bool is_keyboard_focusable() const override {
    std::lock_guard lock(list_->mutex);
    return list_->alive && (root() || find_element(*list_, item_));
  }
  bool is_enabled() const override {
    std::lock_guard lock(list_->mutex);
    if (!list_->alive) return false;
    const StatusBarElement* found = root() ? nullptr : find_element(*list_, item_);
    return root() || (found && found->enabled);
  }
  bool is_offscreen() const override {
    std::lock_guard lock(list_->mutex);
    return !list_->alive || (!root() && !find_element(*list_, item_));
  }

  // The root's window supplies its runtime id and the properties it does not answer.
  AutomationProviderPtr host_provider() const override {
    return root() ? uia_host_provider_from_hwnd(bar_).value_or(nullptr) : nullptr;
  }
  std::optional<std::vector<std::int32_t>> runtime_id() const override {
    if (root()) return std::nullopt;
    return std::vector<std::int32_t>{kUiaAppendRuntimeId, static_cast<std::int32_t>(command_index(item_))};
  }

  AutomationProviderPtr navigate(NavigateDirection direction) const override {
    if (root()) return child_at_end(direction);
    if (direction == NavigateDirection::Parent) return make(kNoStatusItem);
    if (direction != NavigateDirection::NextSibling && direction != NavigateDirection::PreviousSibling) return nullptr;
    std::optional<std::uint8_t> sibling;
    {
      std::lock_guard lock(list_->mutex);
      const std::vector<StatusBarElement>& elements = list_->elements;
      const StatusBarElement* found = find_element(*list_, item_);
      if (!found) return nullptr;
      const auto at = static_cast<std::size_t>(found - elements.data());
      if (direction == NavigateDirection::NextSibling && at + 1 < elements.size()) sibling = elements[at + 1].item;
      if (direction == NavigateDirection::PreviousSibling && at > 0) sibling = elements[at - 1].item;
    }
    return sibling ? make(*sibling) : nullptr;
  }

  AutomationResult<AutomationRect> bounding_rectangle() const override {
    std::lock_guard lock(list_->mutex);
    if (root()) return AutomationRect{list_->left, list_->top, list_->width, list_->height};
    const StatusBarElement* found = find_element(*list_, item_);
    if (!found) return std::unexpected(AutomationError::ElementNotAvailable);
    return AutomationRect{found->left, found->top, found->width, found->height};
  }

  AutomationResult<void> set_focus() override {
    return as_result(post_element_command(list_, bar_, item_, kStatusBarFocusMessage));
  }
  AutomationProviderPtr fragment_root() const override { return make(kNoStatusItem); }

  // Every element answers these for the whole bar.
  AutomationProviderPtr element_provider_from_point(double x, double y) const override {
    std::uint8_t hit = kNoStatusItem;
    {
      std::lock_guard lock(list_->mutex);
      for (const StatusBarElement& element : list_->elements) {
        if (!contains(element, x, y)) continue;
        hit = element.item;
        break;
      }
    }
    return make(hit);
  }
  AutomationProviderPtr get_focus() const override {
    std::uint8_t focus = kNoStatusItem;
    {
      std::lock_guard lock(list_->mutex);
      focus = list_->focus_item;
    }
    return focus == kNoStatusItem ? nullptr : make(focus);
  }

  bool supports(AutomationPattern pattern) const override { return !root() && pattern == AutomationPattern::Invoke; }

 protected:
  AutomationResult<void> do_invoke() override {
    if (root()) return {};
    return as_result(post_element_command(list_, bar_, item_, kStatusBarInvokeMessage));
  }

 private:
  bool root() const { return item_ == kNoStatusItem; }
  AutomationProviderPtr make(std::uint8_t item) const { return create_element_provider(list_, bar_, item); }

  AutomationProviderPtr child_at_end(NavigateDirection direction) const {
    if (direction != NavigateDirection::FirstChild && direction != NavigateDirection::LastChild) return nullptr;
    std::uint8_t child = kNoStatusItem;
    {
      std::lock_guard lock(list_->mutex);
      if (list_->elements.empty()) return nullptr;
      child = direction == NavigateDirection::FirstChild ? list_->elements.front().item : list_->elements.back().item;
    }
    return make(child);
  }

  std::shared_ptr<StatusBarAccessibility> list_;
  WindowHandle bar_;
  std::uint8_t item_;
};

}  // namespace

AutomationProviderPtr create_root_provider(std::shared_ptr<StatusBarAccessibility> list, WindowHandle bar) {
  return create_element_provider(std::move(list), bar, kNoStatusItem);
}

AutomationProviderPtr create_element_provider(std::shared_ptr<StatusBarAccessibility> list, WindowHandle bar,
                                              std::uint8_t item) {
  return std::make_shared<StatusBarElementProvider>(std::move(list), bar, item);
}

HResult post_element_command(const std::shared_ptr<StatusBarAccessibility>& list, WindowHandle bar, std::uint8_t item,
                             std::uint32_t message) {
  {
    std::lock_guard lock(list->mutex);
    if (!list->alive) return kElementNotAvailable;
    if (item != kNoStatusItem) {
      const StatusBarElement* found = find_element(*list, item);
      if (!found) return kElementNotAvailable;
      if (message == kStatusBarInvokeMessage && !found->enabled) return kElementNotEnabled;
    }
  }
  return post_message_hr(bar, message, command_index(item), 0);
}

}  // namespace tavn

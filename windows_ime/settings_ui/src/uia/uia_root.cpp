// SPDX-License-Identifier: Apache-2.0
#include "uia/uia_root.h"

#include <utility>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "uia/node_provider.h"
#include "uia/node_requests.h"
#include "uia/out_of_memory.h"

namespace tavn::settings_uia {

RootProvider::RootProvider(WindowHandle window, std::string title, NodeSnapshot nodes, ConfirmInstance confirm)
    : window_(window), title_(std::move(title)), nodes_(std::move(nodes)), confirm_(confirm) {}

std::shared_ptr<const RootProvider> RootProvider::self() const {
  return std::static_pointer_cast<const RootProvider>(weak_from_this().lock());
}

AutomationValue RootProvider::property_value(std::int32_t property_id) const {
  return get_property_value(property_id).value_or(AutomationValue{});
}

AutomationResult<AutomationValue> RootProvider::get_property_value(std::int32_t property_id) const {
  return out_of_memory_as_error([&]() -> AutomationResult<AutomationValue> {
    switch (property_id) {
      case kUiaControlTypePropertyId: return AutomationValue{kUiaPaneControlTypeId};
      case kUiaNamePropertyId: return AutomationValue{title_};
      case kUiaIsEnabledPropertyId:
        if (!is_window(window_)) return std::unexpected(AutomationError::ElementNotAvailable);
        return AutomationValue{is_window_enabled(window_)};
      case kUiaIsControlElementPropertyId:
      case kUiaIsContentElementPropertyId: return AutomationValue{true};
      default: return AutomationValue{};
    }
  });
}

AutomationResult<AutomationProviderPtr> RootProvider::get_host_raw_element_provider() const {
  return uia_host_provider_from_hwnd(window_);
}

AutomationProviderPtr RootProvider::host_provider() const { return get_host_raw_element_provider().value_or(nullptr); }

AutomationProviderPtr RootProvider::navigate(NavigateDirection direction) const {
  if (nodes_->empty()) return nullptr;
  if (direction == NavigateDirection::FirstChild) return node_provider(0);
  if (direction == NavigateDirection::LastChild) return node_provider(nodes_->size() - 1);
  return nullptr;
}

AutomationResult<void> RootProvider::set_focus() {
  const auto reply = send_node_request(window_, NodeRequest{{}, NodeRequestMode::Focus});
  if (!reply) return std::unexpected(reply.error());
  return {};
}

AutomationProviderPtr RootProvider::fragment_root() const { return std::const_pointer_cast<RootProvider>(self()); }

AutomationProviderPtr RootProvider::element_provider_from_point(double x, double y) const {
  for (std::size_t index = 0; index < nodes_->size(); ++index) {
    const NodeBounds& b = (*nodes_)[index].bounds;
    if (b.left <= x && x < b.left + b.width && b.top <= y && y < b.top + b.height) return node_provider(index);
  }
  return nullptr;
}

AutomationProviderPtr RootProvider::get_focus() const { return get_focus_element().value_or(nullptr); }

AutomationResult<AutomationProviderPtr> RootProvider::get_focus_element() const {
  if (!is_window(window_)) return std::unexpected(AutomationError::ElementNotAvailable);
  if (!is_window_enabled(window_)) return AutomationProviderPtr{};
  for (std::size_t index = 0; index < nodes_->size(); ++index) {
    if ((*nodes_)[index].has_focus) return node_provider(index);
  }
  return AutomationProviderPtr{};
}

AutomationProviderPtr RootProvider::node_provider(std::size_t index) const {
  return create_node_provider(std::const_pointer_cast<RootProvider>(self()), index);
}

AutomationProviderPtr create_uia_root(WindowHandle window, std::string title, std::vector<AccessibleNode> nodes,
                                      ConfirmInstance confirm) {
  auto snapshot = std::make_shared<const std::vector<AccessibleNode>>(std::move(nodes));
  return std::make_shared<RootProvider>(window, std::move(title), std::move(snapshot), confirm);
}

}  // namespace tavn::settings_uia

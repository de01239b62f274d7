// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's UI Automation tree: a root for the window over an immutable snapshot of
// its accessibility list, and one provider per node handed out. Providers are called on UI
// Automation's threads; they share nothing but the snapshot and the request table.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system/accessibility.h"
#include "uia/accessible_node.h"
#include "uia/live_node.h"

namespace tavn::settings_uia {

// ServerSideProvider | UseComThreading.
inline constexpr std::int32_t kSettingsProviderOptions =
    kProviderOptionsServerSideProvider | kProviderOptionsUseComThreading;

using NodeSnapshot = std::shared_ptr<const std::vector<AccessibleNode>>;

class RootProvider final : public AutomationProvider {
 public:
  RootProvider(WindowHandle window, std::string title, NodeSnapshot nodes, ConfirmInstance confirm);

  std::int32_t provider_options() const override { return kSettingsProviderOptions; }
  AutomationValue property_value(std::int32_t property_id) const override;
  AutomationResult<AutomationValue> get_property_value(std::int32_t property_id) const override;
  AutomationProviderPtr pattern_provider(AutomationPattern) override { return nullptr; }
  AutomationResult<AutomationProviderPtr> get_host_raw_element_provider() const override;
  AutomationProviderPtr host_provider() const override;

  AutomationProviderPtr navigate(NavigateDirection direction) const override;
  AutomationResult<AutomationRect> bounding_rectangle() const override { return AutomationRect{}; }
  AutomationResult<void> set_focus() override;
  AutomationProviderPtr fragment_root() const override;

  AutomationProviderPtr element_provider_from_point(double x, double y) const override;
  AutomationProviderPtr get_focus() const override;
  AutomationResult<AutomationProviderPtr> get_focus_element() const override;

  std::string name() const override { return title_; }
  std::int32_t control_type() const override { return kUiaPaneControlTypeId; }

  // A new provider for the node at index; null at or past the end.
  AutomationProviderPtr node_provider(std::size_t index) const;

  WindowHandle window() const { return window_; }
  const NodeSnapshot& nodes() const { return nodes_; }
  ConfirmInstance confirm() const { return confirm_; }

 private:
  std::shared_ptr<const RootProvider> self() const;

  WindowHandle window_;
  std::string title_;
  NodeSnapshot nodes_;
  ConfirmInstance confirm_;
};

// For WM_GETOBJECT: the window's root over the list, which it takes. confirm is the dialog open
// in the window state at this moment (closed when the state is not the main window's or is in
// use). The caller hands it to uia_return_raw_element_provider.
AutomationProviderPtr create_uia_root(WindowHandle window, std::string title, std::vector<AccessibleNode> nodes,
                                      ConfirmInstance confirm = {});

}  // namespace tavn::settings_uia

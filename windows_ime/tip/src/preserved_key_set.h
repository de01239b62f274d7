// SPDX-License-Identifier: Apache-2.0
#pragma once
// The key combinations the service wants for the input method's tools, kept with the framework's
// keystroke manager as preserved keys (they reach the text service even where the application
// would take them), and the map from the framework's GUIDs back to the action names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preserved_key_binding.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::tip {

class PreservedKeySet {
 public:
  PreservedKeySet() = default;
  PreservedKeySet(const PreservedKeySet&) = delete;
  PreservedKeySet& operator=(const PreservedKeySet&) = delete;
  ~PreservedKeySet() { UnpreserveAll(); }

  // The fixed GUID of one of the eleven actions; none for any other name.
  static std::optional<com::GUID> GuidForAction(std::string_view name);
  // Unpreserves what was registered before, then preserves each binding in order; how many were
  // registered. The thread manager is not owned: the text service holds it while keys are kept.
  std::size_t Register(tsf::ITfThreadMgr* thread_mgr, tsf::TfClientId client_id,
                       const std::vector<PreservedKeyBinding>& bindings);
  // The registered keys are exactly the bindings, in order.
  bool Matches(const std::vector<PreservedKeyBinding>& bindings) const;
  std::optional<std::string> ActionForGuid(const com::GUID& guid) const;
  // The virtual key registered for the action; 0 when none.
  std::uint32_t VirtualKeyFor(std::string_view name) const;
  // Every key given back to the framework; the thread manager and client stay known.
  void UnpreserveAll();

  struct Entry {
    com::GUID guid{};
    tsf::TF_PRESERVEDKEY key;
    std::string action;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  tsf::ITfThreadMgr* thread_mgr_ = nullptr;
  tsf::TfClientId client_id_ = tsf::TF_CLIENTID_NULL;
  std::vector<Entry> entries_;
};

// The service's modifier bits (Shift 1, Ctrl 2, Alt 4, Win 16) as the framework's TF_MOD_* bits;
// Win and every other bit are dropped.
std::uint32_t framework_modifiers(std::int32_t service_mods);

}  // namespace tavn::tip

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keystroke manager's preserved keys: a combination (virtual key and TF_MOD_* bits) kept for
// one client under a GUID, offered to that client's key sink as OnPreservedKey before the key flow.
// One combination has one holder: a second client asking for it is refused, as when another input
// method holds it.
#include <optional>
#include <string>
#include <vector>

#include "tip/com/guid.h"
#include "tip/com/hresult.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

// What PreserveKey answers for a combination someone holds already.
inline constexpr com::HRESULT kAlreadyExists = com::hresult(0x80040506U);

struct PreservedKey {
  tsf::TfClientId client_id = 0;
  com::GUID guid{};
  tsf::TF_PRESERVEDKEY key;
  std::u16string description;
};

class PreservedKeys {
 public:
  // PreserveKey: E_INVALIDARG for client 0, a null key, or a null description with a length;
  // kAlreadyExists for a combination held (by anyone) or a GUID the client holds already.
  com::HRESULT preserve(tsf::TfClientId client_id, const com::GUID& guid, const tsf::TF_PRESERVEDKEY* key,
                        const char16_t* description, tsf::ULONG length);
  // UnpreserveKey: CONNECT_E_NOCONNECTION when that GUID does not hold that combination.
  com::HRESULT unpreserve(const com::GUID& guid, const tsf::TF_PRESERVEDKEY* key);

  // The holder of the combination, none when nobody holds it.
  std::optional<PreservedKey> find(std::uint32_t vk, std::uint32_t modifiers) const;
  const std::vector<PreservedKey>& all() const { return keys_; }
  // Another input method holding a combination, so that the client's own request is refused.
  void hold_for_another_client(tsf::TF_PRESERVEDKEY key);
  void clear() { keys_.clear(); }

 private:
  std::vector<PreservedKey> keys_;
};

// The TF_MOD_* bits of the modifiers held now, as the framework compares them (either side of
// Shift, Ctrl and Alt).
std::uint32_t held_preserved_modifiers();

}  // namespace tavn::sim

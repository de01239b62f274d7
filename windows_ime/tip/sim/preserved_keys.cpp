// SPDX-License-Identifier: Apache-2.0
#include "sim/preserved_keys.h"

#include <algorithm>

#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"

namespace tavn::sim {
namespace {

// A client id no text service of the host gets: the other input method's.
constexpr tsf::TfClientId kAnotherClient = 0xFFFF0001;

}  // namespace

// Keeps the key combinations that input methods have reserved and finds the one that matches a key
// press. A key can be preserved once, whichever client holds it, and a client can use a GUID once;
// another client may use that GUID with a different key. hold_for_another_client skips these
// checks to stage a conflict, and held_preserved_modifiers yields modifiers in the form that find
// compares.
com::HRESULT PreservedKeys::preserve(tsf::TfClientId client_id, const com::GUID& guid,
                                     const tsf::TF_PRESERVEDKEY* key, const char16_t* description,
                                     tsf::ULONG length) {
  if (client_id == tsf::TF_CLIENTID_NULL || key == nullptr || (description == nullptr && length != 0)) {
    return com::E_INVALIDARG;
  }
  const bool taken = std::any_of(keys_.begin(), keys_.end(), [&](const PreservedKey& held) {
    return held.key == *key || (held.client_id == client_id && held.guid == guid);
  });
  if (taken) return kAlreadyExists;
  keys_.push_back(PreservedKey{client_id, guid, *key,
                               description != nullptr ? std::u16string(description, length) : std::u16string()});
  return com::S_OK;
}

// Both GUID and key must match; no client id takes part. Without a match the list stays unchanged.
com::HRESULT PreservedKeys::unpreserve(const com::GUID& guid, const tsf::TF_PRESERVEDKEY* key) {
  if (key == nullptr) return com::E_INVALIDARG;
  const auto found = std::find_if(keys_.begin(), keys_.end(),
                                  [&](const PreservedKey& held) { return held.guid == guid && held.key == *key; });
  if (found == keys_.end()) return tsf::CONNECT_E_NOCONNECTION;
  keys_.erase(found);
  return com::S_OK;
}

std::optional<PreservedKey> PreservedKeys::find(std::uint32_t vk, std::uint32_t modifiers) const {
  for (const PreservedKey& held : keys_) {
    // Modifiers must be equal, not merely included: Ctrl+Shift+Space does not find an entry for
    // Ctrl+Space. The result is a copy, so it outlives changes to the list.
    if (held.key.uVKey == vk && held.key.uModifiers == modifiers) return held;
  }
  return std::nullopt;
}

// Once the key is held here, preserve answers kAlreadyExists for it. If a client had it already,
// find still returns that earlier entry.
void PreservedKeys::hold_for_another_client(tsf::TF_PRESERVEDKEY key) {
  keys_.push_back(PreservedKey{kAnotherClient, com::GUID{}, key, u"another input method"});
}

std::uint32_t held_preserved_modifiers() {
  // The high bit means the key is down; the low bit is the toggle state and must not count.
  const auto held = [](std::uint32_t vk) { return (get_key_state(vk) & 0x8000) != 0; };
  std::uint32_t modifiers = 0;
  if (held(kVkMenu)) modifiers |= tsf::TF_MOD_ALT;
  if (held(kVkControl)) modifiers |= tsf::TF_MOD_CONTROL;
  if (held(kVkShift)) modifiers |= tsf::TF_MOD_SHIFT;
  return modifiers;
}

}  // namespace tavn::sim

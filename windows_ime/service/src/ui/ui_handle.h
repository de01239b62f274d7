#pragma once
// What threads outside the UI thread use of it to switch the input language: the switch's mutex,
// the language waiting for the UI thread to activate the input profile, the flag that coalesces
// activation requests, the host window to post them to, and the catalog lookup of the texts
// reported back.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine_mgr/language.h"
#include "ime_core/base/poison_lock.h"
#include "settings/settings_values.h"

namespace tavn {

// The private message on which the UI host examines and activates the input profile (WM_APP+6).
inline constexpr std::uint32_t kUiActivateProfileMessage = 0x8000 + 6;

// The UI host window as other threads see it: a posted message, both parameters given.
class UiPoster {
 public:
  virtual ~UiPoster() = default;
  // False when the message could not be queued.
  virtual bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
};

// Hands the code of a new input language to the input session that is current, if any, as its
// server event.
class InputLanguageAnnouncer {
 public:
  virtual ~InputLanguageAnnouncer() = default;
  virtual void announce_to_current_session(std::string_view code) = 0;
};

// A catalog text in an interface language; the key itself when no table holds it.
using UiTextLookup = std::function<std::string(UiLanguage, std::string_view key)>;

struct UiPendingState {
  std::optional<Language> pending_language;
  // Set by the event hub once sessions exist; nobody to tell before.
  std::shared_ptr<InputLanguageAnnouncer> announcer;
};

struct UiHandle {
  // Held around a whole input-language switch.
  PoisonMutex<std::monostate> language_switch;
  // The handle's own lock: what the UI thread takes when it activates the profile.
  PoisonMutex<UiPendingState> state;
  // Set from false to true by the one caller that posts the activation message; cleared by the UI
  // thread when it handles it.
  std::atomic<bool> activation_requested{false};
  // Absent until the UI thread has made its host window.
  std::atomic<std::shared_ptr<UiPoster>> host_window;
  // Until the text catalog is there, every key reads as itself.
  UiTextLookup text_lookup;

  std::string text(UiLanguage language, std::string_view key) const {
    return text_lookup ? text_lookup(language, key) : std::string(key);
  }
};

}  // namespace tavn

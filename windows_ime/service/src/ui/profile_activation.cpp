// SPDX-License-Identifier: Apache-2.0
#include "ui/profile_activation.h"

#include <fmt/format.h>

#include <memory>
#include <string_view>
#include <utility>

#include "platform/window_system/com_apartment.h"
#include "settings/settings.h"
#include "shared_state/event_hub.h"
#include "shared_state/focused_session.h"
#include "shared_state/input_language.h"
#include "shared_state/popup.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/hresult_error_text.h"
#include "ui/profile_identity.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

constexpr std::string_view kWatchFailedLine = "读取系统输入法失败：{}";
constexpr std::string_view kActivatedLine = "已激活 Tavn Type 系统输入法";
constexpr std::string_view kActivationFailedLine = "激活 Tavn Type 失败：{}";
constexpr std::uint64_t kActivationNoticeSeconds = 3;

void warn_watch_failed(HResult code) {
  ui_log().write(LogLevel::Warn, fmt::format(fmt::runtime(kWatchFailedLine), hresult_message(code)));
}

std::string mismatch_text(const InputProfile& profile) {
  return fmt::format("active profile mismatch: type={} langid=0x{:04X} clsid={} profile={}", profile.type,
                     profile.langid, profile.clsid, profile.profile_guid);
}

// Every TSF step after joining the apartment; the objects are released when it returns.
std::expected<void, std::string> switch_to_own_profile() {
  const auto thread_manager = create_thread_manager();
  if (!thread_manager) {
    return std::unexpected("CoCreateInstance(CLSID_TF_ThreadMgr): " + hresult_message(thread_manager.error()));
  }
  const auto profiles = create_input_processor_profiles();
  if (!profiles) {
    return std::unexpected("CoCreateInstance(CLSID_TF_InputProcessorProfiles): " + hresult_message(profiles.error()));
  }
  const auto manager = query_profile_manager(*profiles);
  if (!manager) return std::unexpected("cast(ITfInputProcessorProfileMgr): " + hresult_message(manager.error()));

  if (auto failed = hresult_error_text("ChangeCurrentLanguage", profiles->change_current_language(kTavnTipChineseLangid))) {
    return std::unexpected(std::move(*failed));
  }
  if (auto failed = hresult_error_text("ActivateProfile", manager->activate_profile(own_input_profile()))) {
    return std::unexpected(std::move(*failed));
  }
  const ActiveProfile active = manager->get_active_profile();
  // S_FALSE too: no keyboard profile right after activating ours is a failure as well.
  if (auto failed = hresult_error_text("GetActiveProfile", hresult_of(active))) return std::unexpected(std::move(*failed));
  const InputProfile& profile = **active;
  if (!is_own_input_profile(profile)) return std::unexpected(mismatch_text(profile));
  return {};
}

// Asked under the registry lock; a broken lock answers no.
bool focused_session_owns_events(UiHandle& ui) {
  FocusedTipSession focused;
  {
    auto registry = ui.state.lock();
    if (!registry) return false;
    const UiPendingState& shared = **registry;
    focused = focused_tip_session(shared, ui.focus_probe ? ui.focus_probe(shared) : std::nullopt);
  }
  if (!focused.focused_and_active) return false;
  return ui.event_hub && ui.event_hub->current_event_session() == focused.session;
}

UiLanguage interface_language(const UiState& state) {
  if (state.store) return current_settings(*state.store)->ui_language;
  return ui_settings_snapshot(*state.ui)->ui_language;
}

}  // namespace

std::optional<ProfileWatch> open_profile_watch() {
  const HResult joined = co_initialize_apartment();
  if (joined < 0) {
    warn_watch_failed(joined);
    return std::nullopt;
  }
  auto manager = create_input_profile_manager();
  if (!manager) {
    warn_watch_failed(manager.error());
    co_uninitialize();
    return std::nullopt;
  }
  return ProfileWatch{*manager, true};
}

void close_profile_watch(ProfileWatch& watch) {
  if (std::exchange(watch.com_initialized, false)) co_uninitialize();
}

void run_profile_check(ProfileWatch& watch, UiHandle& ui) {
  const ActiveProfile active = watch.manager.get_active_profile();
  if (!active) return;
  set_profile_active(ui, active->has_value() && is_own_input_profile(**active));
}

std::expected<void, std::string> activate_input_profile() {
  const HResult joined = co_initialize_apartment();
  if (joined < 0) return std::unexpected("CoInitializeEx: " + hresult_message(joined));
  std::expected<void, std::string> outcome = switch_to_own_profile();
  co_uninitialize();
  if (outcome) ui_log().write(LogLevel::Info, kActivatedLine);
  return outcome;
}

void handle_activation_request(UiState& state) {
  if (!state.ui) return;
  UiHandle& ui = *state.ui;
  if (!ui.activation_pending.exchange(false)) return;
  if (focused_session_owns_events(ui)) return;
  const std::expected<void, std::string> activated = activate_input_profile();
  if (activated) return;
  ui_log().write(LogLevel::Warn, fmt::format(fmt::runtime(kActivationFailedLine), activated.error()));
  show_timed_notice(state.ui, localized_text(ui_string_tables(interface_language(state)), kActivationFailedKey),
                    kActivationNoticeSeconds);
}

}  // namespace tavn

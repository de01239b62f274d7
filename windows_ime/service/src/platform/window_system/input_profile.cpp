// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/input_profile.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

#include "platform/window_system/com_apartment.h"

namespace tavn {
namespace {

constexpr std::size_t kCallKinds = 7;
constexpr HResult kCoENotInitialized = static_cast<HResult>(0x800401F0U);

struct ProfileState {
  std::mutex mutex;
  std::optional<InputProfile> active = own_input_profile();
  std::array<std::optional<HResult>, kCallKinds> scripted;
  std::array<int, kCallKinds> calls{};
  // What the next successful activation leaves active, when a test said.
  std::optional<std::optional<InputProfile>> after_activation;
};

ProfileState& profiles() {
  static ProfileState* const kept = new ProfileState;
  return *kept;
}

// Under the state's lock: counts the call and takes the failure scripted for it.
std::optional<HResult> take_scripted(ProfileState& state, ProfileCall call) {
  ++state.calls[static_cast<std::size_t>(call)];
  return std::exchange(state.scripted[static_cast<std::size_t>(call)], std::nullopt);
}

// CoCreateInstance: a scripted failure, else the apartment's answer.
HResult creation_result(ProfileCall call) {
  ProfileState& state = profiles();
  {
    const std::lock_guard lock(state.mutex);
    if (const auto failure = take_scripted(state, call)) return *failure;
  }
  return com_apartment_depth() > 0 ? kSOk : kCoENotInitialized;
}

template <class Object>
std::expected<Object, HResult> created(ProfileCall call) {
  const HResult result = creation_result(call);
  if (result != kSOk) return std::unexpected(result);
  return Object{};
}

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool well_formed(const InputProfile& profile) {
  if (profile.langid == 0 || !is_canonical_guid_text(profile.clsid) || !is_canonical_guid_text(profile.profile_guid)) {
    return false;
  }
  if (profile.type == kProfileTypeInputProcessor) {
    return profile.clsid != kGuidNull && profile.profile_guid != kGuidNull;
  }
  return profile.type == kProfileTypeKeyboardLayout;
}

}  // namespace

InputProfile own_input_profile() {
  return InputProfile{kProfileTypeInputProcessor, kTavnTipChineseLangid, std::string(kTavnTipClsid),
                      std::string(kTavnTipChineseProfileGuid)};
}

bool is_canonical_guid_text(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  constexpr std::string_view kShape = "{........-....-....-....-............}";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] == '.' ? !is_upper_hex(text[i]) : text[i] != kShape[i]) return false;
  }
  return true;
}

ActiveProfile get_active_profile() {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  if (const auto failure = take_scripted(state, ProfileCall::GetActiveProfile)) return std::unexpected(*failure);
  return state.active;
}

HResult hresult_of(const ActiveProfile& answer) {
  if (!answer) return answer.error();
  return answer->has_value() ? kSOk : kSFalse;
}

HResult activate_profile(const InputProfile& profile) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  if (const auto failure = take_scripted(state, ProfileCall::ActivateProfile)) return *failure;
  if (!well_formed(profile)) return kEInvalidArg;
  state.active = state.after_activation ? *std::exchange(state.after_activation, std::nullopt) : profile;
  return kSOk;
}

HResult change_current_language(std::uint16_t langid) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  if (const auto failure = take_scripted(state, ProfileCall::ChangeCurrentLanguage)) return *failure;
  if (langid == 0) return kEInvalidArg;
  state.active = InputProfile{kProfileTypeKeyboardLayout, langid, std::string(kGuidNull), std::string(kGuidNull)};
  return kSOk;
}

void set_active_profile(std::optional<InputProfile> profile) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  state.active = std::move(profile);
}

bool script_profile_failure(ProfileCall call, HResult failure) {
  if (failure >= 0) return false;
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  state.scripted[static_cast<std::size_t>(call)] = failure;
  return true;
}

void script_profile_after_activation(std::optional<InputProfile> profile) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  state.after_activation = std::move(profile);
}

int profile_call_count(ProfileCall call) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  return state.calls[static_cast<std::size_t>(call)];
}

void reset_profile_calls() {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  state.calls.fill(0);
  state.scripted.fill(std::nullopt);
  state.after_activation.reset();
}

ActiveProfile InputProfileManager::get_active_profile() const { return tavn::get_active_profile(); }

HResult InputProfileManager::activate_profile(const InputProfile& profile) const {
  return tavn::activate_profile(profile);
}

HResult InputProcessorProfiles::change_current_language(std::uint16_t langid) const {
  return tavn::change_current_language(langid);
}

std::expected<InputProfileManager, HResult> create_input_profile_manager() {
  return created<InputProfileManager>(ProfileCall::CreateProfileManager);
}

std::expected<ThreadManager, HResult> create_thread_manager() {
  return created<ThreadManager>(ProfileCall::CreateThreadManager);
}

std::expected<InputProcessorProfiles, HResult> create_input_processor_profiles() {
  return created<InputProcessorProfiles>(ProfileCall::CreateProcessorProfiles);
}

// The object already exists, so only a scripted failure stops the cast.
std::expected<InputProfileManager, HResult> query_profile_manager(const InputProcessorProfiles&) {
  ProfileState& state = profiles();
  const std::lock_guard lock(state.mutex);
  if (const auto failure = take_scripted(state, ProfileCall::QueryProfileManager)) return std::unexpected(*failure);
  return InputProfileManager{};
}

}  // namespace tavn

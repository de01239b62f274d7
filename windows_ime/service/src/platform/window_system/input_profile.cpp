#include "platform/window_system/input_profile.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

namespace tavn {
namespace {

constexpr std::size_t kCallKinds = 3;

struct ProfileState {
  std::mutex mutex;
  std::optional<InputProfile> active = own_input_profile();
  std::array<std::optional<HResult>, kCallKinds> scripted;
};

ProfileState& profiles() {
  static ProfileState* const kept = new ProfileState;
  return *kept;
}

// Under the state's lock: the failure scripted for this call, taken.
std::optional<HResult> take_scripted(ProfileState& state, ProfileCall call) {
  return std::exchange(state.scripted[static_cast<std::size_t>(call)], std::nullopt);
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
  state.active = profile;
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

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop's active keyboard input profile, as the input processor profile manager answers
// for GUID_TFCAT_TIP_KEYBOARD: GetActiveProfile, ActivateProfile and ChangeCurrentLanguage, and
// the COM objects that hand out these calls.
// A program starts with this input method's own profile active; a test sets another, none, or a
// failing call.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/system_errors.h"

namespace tavn {

// TF_PROFILETYPE_*.
inline constexpr std::uint32_t kProfileTypeInputProcessor = 1;
inline constexpr std::uint32_t kProfileTypeKeyboardLayout = 2;

inline constexpr std::string_view kGuidNull = "{00000000-0000-0000-0000-000000000000}";
// The text service and the three profiles it registers: Chinese, traditional Mongolian and
// Cyrillic Mongolian.
inline constexpr std::string_view kTavnTipClsid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}";
inline constexpr std::string_view kTavnTipChineseProfileGuid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930106}";
inline constexpr std::uint16_t kTavnTipChineseLangid = 0x0804;
inline constexpr std::string_view kTavnTipTraditionalMongolianProfileGuid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930102}";
inline constexpr std::uint16_t kTavnTipTraditionalMongolianLangid = 0x0850;
inline constexpr std::string_view kTavnTipCyrillicMongolianProfileGuid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930103}";
inline constexpr std::uint16_t kTavnTipCyrillicMongolianLangid = 0x0450;

struct InputProfile {
  std::uint32_t type = 0;  // kProfileTypeInputProcessor or kProfileTypeKeyboardLayout
  std::uint16_t langid = 0;
  std::string clsid;         // "{8-4-4-4-12}", upper case; kGuidNull for a keyboard layout
  std::string profile_guid;  // likewise
  friend bool operator==(const InputProfile&, const InputProfile&) = default;
};

// This input method's Chinese profile, which starts active.
InputProfile own_input_profile();

// Whether the text is a GUID in the canonical upper-case "{8-4-4-4-12}" form.
bool is_canonical_guid_text(std::string_view text);

// GetActiveProfile: a profile is S_OK, none is S_FALSE (no keyboard profile active), an error is
// the failing HRESULT.
using ActiveProfile = std::expected<std::optional<InputProfile>, HResult>;
ActiveProfile get_active_profile();
// The HRESULT GetActiveProfile returned.
HResult hresult_of(const ActiveProfile& answer);

// ActivateProfile: E_INVALIDARG for a profile of an unknown type, language 0 or a GUID not in the
// canonical form (an input processor's CLSID and profile must not be null).
HResult activate_profile(const InputProfile& profile);
// ChangeCurrentLanguage: the keyboard layout of the language becomes active; E_INVALIDARG for 0.
HResult change_current_language(std::uint16_t langid);

// The COM objects of the Text Services Framework that a program asks these calls of. Creating one
// is CoCreateInstance: the calling thread must be in a COM apartment (CO_E_NOTINITIALIZED, else).
// Releasing one changes nothing.

// ITfInputProcessorProfileMgr.
class InputProfileManager {
 public:
  ActiveProfile get_active_profile() const;
  // For the session (TF_IPPMF_FORSESSION), without a keyboard layout.
  HResult activate_profile(const InputProfile& profile) const;
};

// ITfInputProcessorProfiles.
class InputProcessorProfiles {
 public:
  HResult change_current_language(std::uint16_t langid) const;
};

// ITfThreadMgr: held while the profile is switched, nothing asked of it.
class ThreadManager {};

// CLSID_TF_InputProcessorProfiles as IID_ITfInputProcessorProfileMgr.
std::expected<InputProfileManager, HResult> create_input_profile_manager();
// CLSID_TF_ThreadMgr as IID_ITfThreadMgr.
std::expected<ThreadManager, HResult> create_thread_manager();
// CLSID_TF_InputProcessorProfiles as IID_ITfInputProcessorProfiles.
std::expected<InputProcessorProfiles, HResult> create_input_processor_profiles();
// QueryInterface of the profiles object for ITfInputProcessorProfileMgr.
std::expected<InputProfileManager, HResult> query_profile_manager(const InputProcessorProfiles& profiles);

// For tests.
void set_active_profile(std::optional<InputProfile> profile);
enum class ProfileCall : std::uint8_t {
  GetActiveProfile,
  ActivateProfile,
  ChangeCurrentLanguage,
  CreateProfileManager,     // create_input_profile_manager
  CreateThreadManager,      // create_thread_manager
  CreateProcessorProfiles,  // create_input_processor_profiles
  QueryProfileManager,      // query_profile_manager
};
// The next call of that kind fails once with the HRESULT, changing nothing. False (nothing
// scripted) for a code that is no failure.
bool script_profile_failure(ProfileCall call, HResult failure);
// The next ActivateProfile that succeeds leaves this profile active (none: no keyboard profile)
// instead of the one asked for, as when another program switches back at once.
void script_profile_after_activation(std::optional<InputProfile> profile);
// How many calls of that kind were made since the last reset, failed ones included.
int profile_call_count(ProfileCall call);
// Forgets the counts, the scripted failures and the scripted outcome of an activation.
void reset_profile_calls();

}  // namespace tavn

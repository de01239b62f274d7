// SPDX-License-Identifier: Apache-2.0
// The keyboard's open/close state: native input when on, Latin pass-through when off.
#include "compartment_value.h"
#include "text_service.h"
#include "tip/tsf/tsf_guids.h"
#include "tip_log.h"

namespace tavn::tip {

HRESULT CTextService::ReadNativeMode() {
  if (!open_close_compartment_) return com::E_UNEXPECTED;
  const CompartmentRead read = read_compartment(*open_close_compartment_);
  if (com::failed(read.status)) return read.status;
  if (!read.is_integer) return com::E_UNEXPECTED;
  ApplyNativeMode(read.value != 0);
  return read.status;
}

HRESULT CTextService::WriteNativeMode(bool on) {
  if (!on) activate_on_resync_ = false;
  if (!open_close_compartment_) return com::E_UNEXPECTED;
  // Our own write comes back as a change notification, which must not count as the user's.
  writing_native_mode_ = true;
  const HRESULT written = write_compartment(*open_close_compartment_, client_id_, on ? 1 : 0);
  const CompartmentRead back = read_compartment(*open_close_compartment_);
  writing_native_mode_ = false;
  if (com::failed(back.status)) return back.status;
  if (!back.is_integer) return com::E_UNEXPECTED;
  ApplyNativeMode(back.value != 0);
  (void)pipe_.SetProfile(language_, native_mode_);
  ShowLanguageOnButton();
  if (com::failed(written)) return written;
  // Something else holds the compartment when it reads back otherwise.
  return native_mode_ == on ? com::S_OK : com::E_FAIL;
}

void CTextService::ApplyNativeMode(bool on) {
  const bool old = native_mode_;
  native_mode_ = on;
  tip_log("输入法开关：{}", on ? 1 : 0);
  if (old == on) return;
  ResetNativeSnapshot();
  EndVoiceClick(false);
  DropEmojiTarget(true);
  DropTranslationTarget(true);
  ++focus_epoch_;
  if (on) return;
  ClearCandidateSpace();
  if (const HRESULT ended = composition_.EndAsync(client_id_); com::failed(ended)) {
    tip_log("系统输入模式关闭后组字收口失败 hr=0x{:08x}", static_cast<std::uint32_t>(ended));
  }
  EndCandidateUi();
}

HRESULT CTextService::OnChange(const com::GUID& compartment) {
  if (compartment != tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE || !open_close_compartment_ || writing_native_mode_) {
    return com::S_OK;
  }
  const CompartmentRead read = read_compartment(*open_close_compartment_);
  if (com::failed(read.status)) return read.status;
  if (!read.is_integer) return com::E_UNEXPECTED;
  ApplyNativeMode(read.value != 0);
  if (!native_mode_) activate_on_resync_ = false;
  (void)pipe_.SetProfile(language_, native_mode_);
  ShowLanguageOnButton();
  return read.status;
}

}  // namespace tavn::tip

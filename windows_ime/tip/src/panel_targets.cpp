// SPDX-License-Identifier: Apache-2.0
#include "panel_targets.h"

#include "tip/tsf/tsf_guids.h"
#include "tip_log.h"

namespace tavn::tip {

TranslationEditObserver::TranslationEditObserver(TranslationTarget* target, std::function<bool()> own_write,
                                                 Changed changed)
    : target_(target), own_write_(std::move(own_write)), changed_(std::move(changed)) {}

com::HRESULT TranslationEditObserver::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfTextEditSink) return com::E_NOINTERFACE;
  *out = static_cast<tsf::ITfTextEditSink*>(this);
  AddRef();
  return com::S_OK;
}

com::ULONG TranslationEditObserver::AddRef() { return references_.fetch_add(1) + 1; }

com::ULONG TranslationEditObserver::Release() {
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT TranslationEditObserver::OnEndEdit(tsf::ITfContext*, tsf::TfEditCookie, tsf::ITfEditRecord* record) {
  if (record == nullptr || target_ == nullptr || !target_->valid || own_write_()) return com::S_OK;
  tsf::BOOL selection_changed = com::FALSE;
  const char* changed = nullptr;
  if (com::failed(record->GetSelectionStatus(&selection_changed)) || selection_changed != com::FALSE) {
    changed = "翻译目标失效：宿主选区变化";
  } else {
    com::ComPtr<tsf::IEnumTfRanges> ranges;
    tsf::ITfRange* first = nullptr;
    tsf::ULONG fetched = 0;
    const bool read = com::succeeded(record->GetTextAndPropertyUpdates(tsf::TF_GTP_INCL_TEXT, nullptr, 0, ranges.put())) &&
                      ranges && com::succeeded(ranges->Next(1, &first, &fetched));
    const com::ComPtr<tsf::ITfRange> held = com::ComPtr<tsf::ITfRange>::adopt(first);
    if (!read || fetched != 0) changed = "翻译目标失效：宿主文本变化";
  }
  if (changed == nullptr) return com::S_OK;
  tip_log("{}", changed);
  target_->valid = false;
  changed_(*target_, changed);
  return com::S_OK;
}

TranslationTarget::~TranslationTarget() {
  if (observer) {
    if (source && observer_cookie != tsf::TF_INVALID_COOKIE) (void)source->UnadviseSink(observer_cookie);
    observer->Detach();
  }
}

}  // namespace tavn::tip

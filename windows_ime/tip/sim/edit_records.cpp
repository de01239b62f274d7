// SPDX-License-Identifier: Apache-2.0
#include "sim/edit_records.h"

#include <algorithm>
#include <utility>

#include "sim/contexts.h"
#include "sim/ranges.h"

namespace tavn::sim {

// Answers a sink's two questions about an ended edit from a stored outcome, so later edits do not
// change what the record reports as changed. The record holds a reference on its context, which it
// needs for the scripted failures and for making ranges over the current text. When text is asked
// for, each changed stretch becomes a new range, and the ranges move into an enumerator that owns
// them and steps through them once, front to back.
ComPtr<SimEditRecord> SimEditRecord::create(SimContext& context, EditOutcome outcome) {
  return ComPtr<SimEditRecord>::adopt(new SimEditRecord(context, std::move(outcome)));
}

SimEditRecord::SimEditRecord(SimContext& context, EditOutcome outcome)
    : context_(&context), outcome_(std::move(outcome)) {}

HRESULT SimEditRecord::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfEditRecord) {
    return hand_out(static_cast<tsf::ITfEditRecord*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimEditRecord::GetSelectionStatus(tsf::BOOL* changed) {
  if (changed == nullptr) return com::E_INVALIDARG;
  *changed = com::FALSE;
  // The out value is already FALSE here, so a scripted failure never leaves the caller's variable
  // unset.
  if (const auto failure = context_->edit_record_script().selection_status_failure) return *failure;
  *changed = outcome_.selection_changed ? com::TRUE : com::FALSE;
  return com::S_OK;
}

HRESULT SimEditRecord::GetTextAndPropertyUpdates(DWORD flags, const GUID** properties, ULONG count,
                                                 tsf::IEnumTfRanges** ranges) {
  // A count of 0 allows a null property list; a positive count with a null list is refused before
  // the out pointer is touched.
  if (ranges == nullptr || (count > 0 && properties == nullptr)) return com::E_INVALIDARG;
  *ranges = nullptr;
  if (const auto failure = context_->edit_record_script().text_updates_failure) return *failure;
  std::vector<ComPtr<tsf::ITfRange>> changed;
  if ((flags & tsf::TF_GTP_INCL_TEXT) != 0) {
    for (const Anchors& stretch : outcome_.changed_text) {
      // The text may have changed since; a range is never made past its end.
      const std::size_t length = context_->text().size();
      // Both ends are clamped: a stretch 5 to 9 over a text since cut to 6 units gives the range 5
      // to 6, and over 3 units the empty range 3 to 3.
      const Anchors at{std::min(stretch.start, length), std::min(stretch.end, length)};
      // detach gives up the new range's reference and adopt takes it over, so the count stays the
      // same while the pointer changes to the interface type.
      changed.push_back(ComPtr<tsf::ITfRange>::adopt(SimRange::create(*context_, at).detach()));
    }
  }
  *ranges = SimRangeEnum::create(std::move(changed)).detach();
  return com::S_OK;
}

ComPtr<SimRangeEnum> SimRangeEnum::create(std::vector<ComPtr<tsf::ITfRange>> ranges) {
  return ComPtr<SimRangeEnum>::adopt(new SimRangeEnum(std::move(ranges)));
}

HRESULT SimRangeEnum::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_IEnumTfRanges) {
    return hand_out(static_cast<tsf::IEnumTfRanges*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimRangeEnum::Next(ULONG count, tsf::ITfRange** ranges, ULONG* fetched) {
  // With count 1 the result code alone tells whether a range was given; for other counts the
  // caller needs fetched to know how many entries to release.
  if ((count > 0 && ranges == nullptr) || (fetched == nullptr && count != 1)) return com::E_INVALIDARG;
  ULONG given = 0;
  while (given < count && next_ < ranges_.size()) {
    ranges[given] = ranges_[next_].get();
    ranges[given]->AddRef();
    ++given;
    ++next_;
  }
  if (fetched != nullptr) *fetched = given;
  // With two ranges left and count 3, two are given and the answer is S_FALSE; count 0 gives S_OK
  // and moves nothing.
  return given == count ? com::S_OK : com::S_FALSE;
}

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the host tells a context's text edit sinks after an edit: the ITfEditRecord of OnEndEdit,
// whose answers were taken when the edit ended, and the IEnumTfRanges over the stretches of text
// it changed. A test can make either question of a context's records fail.
#include <optional>
#include <vector>

#include "sim/com_object.h"
#include "sim/text_store.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"

namespace tavn::sim {

using com::GUID;
using tsf::DWORD;
using tsf::ULONG;

class SimContext;

// What an edit changed, as a test announces it to the text edit sinks without editing.
struct EditChanges {
  bool selection_changed = false;
  bool text_changed = false;
};

// What an ended edit changed, as its record tells it.
struct EditOutcome {
  bool selection_changed = false;
  std::vector<Anchors> changed_text;  // over the text after the edit, in text order
  bool any() const { return selection_changed || !changed_text.empty(); }
};

// The failures a context's records answer with instead (none: they answer).
struct EditRecordScript {
  std::optional<HRESULT> selection_status_failure;
  std::optional<HRESULT> text_updates_failure;
};

class SimEditRecord final : public ComObject<tsf::ITfEditRecord> {
 public:
  static ComPtr<SimEditRecord> create(SimContext& context, EditOutcome outcome);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // Whether the edit changed any selection; the context's scripted failure instead (FALSE).
  HRESULT GetSelectionStatus(tsf::BOOL* changed) override;
  // With TF_GTP_INCL_TEXT one new range of the context per changed stretch; otherwise none (no
  // property is followed). The context's scripted failure instead, with a null enumeration.
  HRESULT GetTextAndPropertyUpdates(DWORD flags, const GUID** properties, ULONG count,
                                    tsf::IEnumTfRanges** ranges) override;

 private:
  SimEditRecord(SimContext& context, EditOutcome outcome);

  ComPtr<SimContext> context_;
  EditOutcome outcome_;
};

// Hands out its ranges in order, each with a reference for the caller.
class SimRangeEnum final : public ComObject<tsf::IEnumTfRanges> {
 public:
  static ComPtr<SimRangeEnum> create(std::vector<ComPtr<tsf::ITfRange>> ranges);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // Up to count; S_FALSE when fewer were left. fetched may be null only when count is 1.
  HRESULT Next(ULONG count, tsf::ITfRange** ranges, ULONG* fetched) override;

 private:
  explicit SimRangeEnum(std::vector<ComPtr<tsf::ITfRange>> ranges) : ranges_(std::move(ranges)) {}

  std::vector<ComPtr<tsf::ITfRange>> ranges_;
  std::size_t next_ = 0;
};

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The display attribute text services mark a context's text with, and the GUID_PROP_ATTRIBUTE
// property through which they write it: SetValue puts a VT_I4 atom (the category manager's atom of
// a display attribute GUID) over a range, Clear takes it away. The marked spans follow edits but
// take no text inserted at their ends; text written over a marked span keeps the mark.
#include <cstddef>
#include <memory>
#include <vector>

#include "sim/com_object.h"
#include "sim/text_store.h"
#include "tip/tsf/properties.h"

namespace tavn::sim {

using tsf::TfEditCookie;
using tsf::TfGuidAtom;

class SimContext;

class AttributeTable {
 public:
  explicit AttributeTable(TextStore& store) : store_(store) {}
  AttributeTable(const AttributeTable&) = delete;
  AttributeTable& operator=(const AttributeTable&) = delete;

  // [start, end) (clamped) takes atom, replacing what was there; atom 0 is no attribute.
  void set(std::size_t start, std::size_t end, TfGuidAtom atom);
  void clear(std::size_t start, std::size_t end) { set(start, end, tsf::TF_INVALID_GUIDATOM); }
  // The atom of every UTF-16 unit of the text, 0 where it has none.
  std::vector<TfGuidAtom> atoms() const;
  // The atom every unit of [start, end) has; 0 when the range is empty, or mixed, or unmarked.
  TfGuidAtom atom_over(std::size_t start, std::size_t end) const;

  // The property objects alive (a text service must release every one).
  int live_properties() const { return live_properties_; }
  void count_property(int change) { live_properties_ += change; }

 private:
  struct Span {
    Span(TextStore& store, Anchors at, TfGuidAtom atom)
        : anchors(store, at, AnchorGravity{Gravity::Forward, Gravity::Backward}), atom(atom) {}
    TrackedAnchors anchors;
    TfGuidAtom atom;
  };

  TextStore& store_;
  std::vector<std::unique_ptr<Span>> spans_;  // disjoint; edits keep them so
  int live_properties_ = 0;
};

// The context's GUID_PROP_ATTRIBUTE; it holds the context.
class SimAttributeProperty final : public ComObject<tsf::ITfProperty> {
 public:
  static ComPtr<SimAttributeProperty> create(SimContext& context);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // VT_I4 with the atom every unit of the range has; VT_EMPTY for an empty, mixed or unmarked
  // range. A read cookie of the context and a range of it (E_INVALIDARG otherwise).
  HRESULT GetValue(TfEditCookie cookie, tsf::ITfRange* range, com::VARIANT* value) override;
  // A VT_I4 value only (anything else, or null: E_INVALIDARG, nothing changes); a write cookie.
  HRESULT SetValue(TfEditCookie cookie, tsf::ITfRange* range, const com::VARIANT* value) override;
  // Over the range, or the whole text for a null range; a write cookie.
  HRESULT Clear(TfEditCookie cookie, tsf::ITfRange* range) override;

 private:
  explicit SimAttributeProperty(SimContext& context);
  ~SimAttributeProperty() override;
  // The range's anchors when it is of this context.
  const Anchors* anchors_of_ours(tsf::ITfRange* range) const;

  ComPtr<SimContext> context_;
};

}  // namespace tavn::sim

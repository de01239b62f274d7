// SPDX-License-Identifier: Apache-2.0
// The language bar item manager: items coming onto the bar and leaving it, and what their sinks
// hear meanwhile.
#include "sim/langbar_items.h"

#include <algorithm>
#include <utility>

namespace tavn::sim {

// Keeps the items on the bar with what each answered when it came, and records the updates they
// send. add takes an item through GetInfo and, where it is an ITfSource, AdviseSink with a
// LangBarItemSink of its own; remove and release_all take entries off the list first and then pass
// them to let_go. Callers see the entries only as LangBarItemView snapshots. Items are told apart
// by the interface pointer given to add.
ComPtr<LangBarItemSink> LangBarItemSink::create() { return ComPtr<LangBarItemSink>::adopt(new LangBarItemSink); }

HRESULT LangBarItemSink::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfLangBarItemSink) return com::E_NOINTERFACE;
  return hand_out(static_cast<tsf::ITfLangBarItemSink*>(this), out);
}

HRESULT LangBarItemSink::OnUpdate(DWORD flags) {
  updates_.push_back(flags);
  return com::S_OK;
}

HRESULT LangBarItems::add(tsf::ITfLangBarItem* item) {
  if (item == nullptr || find_added(item) != nullptr) return com::E_INVALIDARG;
  // The exchange clears the scripted status as it is returned, so the following add goes through.
  // An add refused above with E_INVALIDARG does not use it up.
  if (next_add_failure_) return *std::exchange(next_add_failure_, std::nullopt);
  Added added;
  added.item = ComPtr<tsf::ITfLangBarItem>(item);
  added.info_result = item->GetInfo(&added.info);
  // A failing GetInfo may have written part of the structure; it is zeroed so that no half-filled
  // info shows in a view.
  if (com::failed(added.info_result)) added.info = {};
  added.source = added.item.query<tsf::ITfSource>(tsf::IID_ITfSource);
  if (added.source) {
    added.sink = LangBarItemSink::create();
    added.advise_result = added.source->AdviseSink(
        tsf::IID_ITfLangBarItemSink, static_cast<tsf::ITfLangBarItemSink*>(added.sink.get()), &added.cookie);
  }
  // On the bar once its own calls returned, so that none of them finds it there half made.
  added_.push_back(std::move(added));
  return com::S_OK;
}

HRESULT LangBarItems::remove(tsf::ITfLangBarItem* item) {
  const auto found = std::find_if(added_.begin(), added_.end(),
                                  [item](const Added& added) { return added.item.get() == item; });
  if (item == nullptr || found == added_.end()) return com::E_INVALIDARG;
  // Off the bar before the item hears anything: its unadvise or release may call the bar again.
  Added removed = std::move(*found);
  added_.erase(found);
  let_go(std::move(removed));
  return com::S_OK;
}

std::vector<LangBarItemView> LangBarItems::items() const {
  std::vector<LangBarItemView> views;
  for (const Added& added : added_) views.push_back(view_of(added));
  return views;
}

std::optional<LangBarItemView> LangBarItems::find(tsf::ITfLangBarItem* item) const {
  const Added* added = find_added(item);
  if (added == nullptr) return std::nullopt;
  return view_of(*added);
}

void LangBarItems::release_all() {
  // As in remove, the list is emptied before any item is called, so an UnadviseSink that comes
  // back to the bar finds nothing there.
  std::vector<Added> gone = std::move(added_);
  added_.clear();
  for (Added& added : gone) let_go(std::move(added));
}

const LangBarItems::Added* LangBarItems::find_added(tsf::ITfLangBarItem* item) const {
  for (const Added& added : added_) {
    if (added.item.get() == item) return &added;
  }
  return nullptr;
}

LangBarItemView LangBarItems::view_of(const Added& added) {
  // The item pointer carries no reference, so it is good only while something else holds the item.
  // The updates are copied: an OnUpdate that comes later shows only in a new view.
  return LangBarItemView{added.item.get(), added.info_result, added.info, added.advise_result,
                         added.sink ? added.sink->updates() : std::vector<DWORD>{}};
}

void LangBarItems::let_go(Added added) {
  // The cookie means something only after an advise that succeeded. In the other cases the item is
  // merely released, as the entry's references go with the parameter.
  if (added.source && added.advise_result && com::succeeded(*added.advise_result)) {
    (void)added.source->UnadviseSink(added.cookie);
  }
}

}  // namespace tavn::sim

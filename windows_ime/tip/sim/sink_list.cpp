// SPDX-License-Identifier: Apache-2.0
#include "sim/sink_list.h"

#include <algorithm>
#include <utility>

#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

// Hands out connection cookies and keeps the sinks advised under them, in advise order. An advise
// passes the argument and interface checks, then spends a scripted failure if one waits for that
// interface, and only then asks the sink for it and stores the pointer. Unadvise and clear empty
// the list before the references go, because a release can call back in.
DWORD SinkCookies::next() {
  // 0 and TF_INVALID_COOKIE mean "no sink" to the text service: never hand them out.
  while (next_ == 0 || next_ == tsf::TF_INVALID_COOKIE) ++next_;
  // From 0xFFFFFFFE this returns that value and leaves 0xFFFFFFFF; the next call steps over it and
  // over 0, and returns 1.
  return next_++;
}

SinkList::SinkList(std::vector<IID> accepted, std::shared_ptr<SinkCookies> cookies)
    : accepted_(std::move(accepted)), cookies_(std::move(cookies)) {}

HRESULT SinkList::advise(const IID& iid, IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return com::E_INVALIDARG;
  *cookie = tsf::TF_INVALID_COOKIE;
  if (sink == nullptr) return com::E_INVALIDARG;
  if (std::find(accepted_.begin(), accepted_.end(), iid) == accepted_.end()) return kConnectCannotConnect;
  const auto scripted = std::find_if(scripted_failures_.begin(), scripted_failures_.end(),
                                     [&](const auto& failure) { return failure.first == iid; });
  if (scripted != scripted_failures_.end()) {
    const HRESULT status = scripted->second;
    // Each scripted failure serves once; several for one interface are spent in the order they
    // were queued.
    scripted_failures_.erase(scripted);
    return status;
  }
  void* as_iid = nullptr;
  const HRESULT found = sink->QueryInterface(iid, &as_iid);
  if (com::failed(found)) return found;
  if (as_iid == nullptr) return com::E_NOINTERFACE;
  // QueryInterface already added the reference the entry adopts. The cookie is drawn only here, so
  // a failed advise uses none up.
  Entry entry{cookies_->next(), iid, ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(as_iid))};
  *cookie = entry.cookie;
  entries_.push_back(std::move(entry));
  return com::S_OK;
}

HRESULT SinkList::unadvise(DWORD cookie) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.cookie == cookie; });
  if (found == entries_.end()) return tsf::CONNECT_E_NOCONNECTION;
  // The sink may unadvise others when its last reference goes: release it after the erase.
  const ComPtr<IUnknown> released = std::move(found->sink);
  entries_.erase(found);
  return com::S_OK;
}

void SinkList::fail_next_advise(const IID& iid, HRESULT status) { scripted_failures_.emplace_back(iid, status); }

std::size_t SinkList::advised(const IID& iid) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.iid == iid; }));
}

std::vector<IID> SinkList::advised_interfaces() const {
  std::vector<IID> interfaces;
  for (const Entry& entry : entries_) interfaces.push_back(entry.iid);
  return interfaces;
}

// Scripted failures and the cookie counter survive a clear.
void SinkList::clear() {
  // A sink that goes may unadvise itself: the list is empty by then.
  std::vector<Entry> gone = std::move(entries_);
  entries_.clear();
  gone.clear();
}

}  // namespace tavn::sim

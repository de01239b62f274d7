// SPDX-License-Identifier: Apache-2.0
#include "sim/keystrokes.h"

#include <algorithm>
#include <utility>

#include "sim/sink_list.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

// Keeps a list of key event sinks in the order they were advised, at most one for each client id.
// advise and unadvise change the list, find serves the lookups by client, and key_receiver picks
// the one sink that keys go to. The list holds a reference to each sink until unadvise or clear
// drops it.
HRESULT KeySinks::advise(TfClientId client_id, tsf::ITfKeyEventSink* sink, BOOL foreground) {
  if (sink == nullptr || client_id == tsf::TF_CLIENTID_NULL) return com::E_INVALIDARG;
  if (failure_) return *failure_;
  if (advised(client_id)) return kConnectAdviseLimit;
  entries_.push_back({client_id, ComPtr<tsf::ITfKeyEventSink>(sink), foreground != com::FALSE});
  return com::S_OK;
}

HRESULT KeySinks::unadvise(TfClientId client_id) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& entry) { return entry.client_id == client_id; });
  if (found == entries_.end()) return tsf::CONNECT_E_NOCONNECTION;
  // Keeps the sink alive past the erase, so that its last release, which can run the sink's own
  // code, comes when the entry is already gone.
  const ComPtr<tsf::ITfKeyEventSink> released = std::move(found->sink);
  entries_.erase(found);
  return com::S_OK;
}

tsf::ITfKeyEventSink* KeySinks::sink(TfClientId client_id) const {
  const Entry* entry = find(client_id);
  return entry != nullptr ? entry->sink.get() : nullptr;
}

std::optional<bool> KeySinks::foreground(TfClientId client_id) const {
  const Entry* entry = find(client_id);
  if (entry == nullptr) return std::nullopt;
  return entry->foreground;
}

ComPtr<tsf::ITfKeyEventSink> KeySinks::key_receiver() const {
  for (const Entry& entry : entries_) {
    if (entry.foreground) return entry.sink;
  }
  // With no foreground sink, one entry is the receiver, but two leave none rather than a guess
  // between them.
  if (entries_.size() == 1) return entries_.front().sink;
  return {};
}

void KeySinks::clear() {
  // The references are dropped from a local list, so a sink that calls back during its release
  // finds entries_ empty.
  std::vector<Entry> gone = std::move(entries_);
  entries_.clear();
  gone.clear();
}

const KeySinks::Entry* KeySinks::find(TfClientId client_id) const {
  for (const Entry& entry : entries_) {
    if (entry.client_id == client_id) return &entry;
  }
  return nullptr;
}

}  // namespace tavn::sim

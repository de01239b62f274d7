// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keystroke manager's key event sinks: one per client, kept with its foreground flag. A
// failing advise can be scripted; the thread manager answers for the interface only while the
// keystroke manager is present.
#include <optional>
#include <vector>

#include "tip/com/com_ptr.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::sim {

using com::ComPtr;
using com::HRESULT;
using tsf::BOOL;
using tsf::TfClientId;

class KeySinks {
 public:
  // AdviseKeyEventSink: E_INVALIDARG for a null sink or client, the scripted failure, or
  // CONNECT_E_ADVISELIMIT when the client has a sink already.
  HRESULT advise(TfClientId client_id, tsf::ITfKeyEventSink* sink, BOOL foreground);
  // UnadviseKeyEventSink: CONNECT_E_NOCONNECTION when the client has none.
  HRESULT unadvise(TfClientId client_id);

  // Every advise fails with status until cleared with none.
  void fail_advise(std::optional<HRESULT> status) { failure_ = status; }

  bool advised(TfClientId client_id) const { return find(client_id) != nullptr; }
  // The client's sink (null when none) and whether it asked to be the foreground one.
  tsf::ITfKeyEventSink* sink(TfClientId client_id) const;
  std::optional<bool> foreground(TfClientId client_id) const;
  std::size_t advised_count() const { return entries_.size(); }
  // The sink the framework offers keys to: the first advised as the foreground one, else the only
  // one (null when none, or several and none in the foreground). Referenced, so that it may
  // unadvise while it handles a key.
  ComPtr<tsf::ITfKeyEventSink> key_receiver() const;

  void clear();

 private:
  struct Entry {
    TfClientId client_id = 0;
    ComPtr<tsf::ITfKeyEventSink> sink;
    bool foreground = false;
  };
  const Entry* find(TfClientId client_id) const;

  std::vector<Entry> entries_;
  std::optional<HRESULT> failure_;
};

}  // namespace tavn::sim

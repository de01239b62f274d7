// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sinks advised through one ITfSource, each under its own cookie. The cookies come from one
// counter of the host, so a cookie of one source is never valid at another, and none is ever 0 or
// TF_INVALID_COOKIE. A failing advise can be scripted for one interface.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "tip/com/com_ptr.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::sim {

using com::ComPtr;
using com::HRESULT;
using com::IID;
using com::IUnknown;
using tsf::DWORD;

// CONNECT_E_ADVISELIMIT and CONNECT_E_CANNOTCONNECT, as the framework answers them.
inline constexpr HRESULT kConnectAdviseLimit = com::hresult(0x80040201U);
inline constexpr HRESULT kConnectCannotConnect = com::hresult(0x80040202U);

class SinkCookies {
 public:
  DWORD next();
  // Where the counter goes on, for the test of its wrap-around.
  void set_next(DWORD cookie) { next_ = cookie; }

 private:
  DWORD next_ = 1;
};

class SinkList {
 public:
  SinkList(std::vector<IID> accepted, std::shared_ptr<SinkCookies> cookies);

  // ITfSource::AdviseSink: the sink as iid (it must answer QueryInterface for it) under a new
  // cookie. cookie gets TF_INVALID_COOKIE on every failure: E_INVALIDARG for a null argument,
  // CONNECT_E_CANNOTCONNECT for an interface this source does not take, the sink's own
  // QueryInterface failure, or the scripted failure.
  HRESULT advise(const IID& iid, IUnknown* sink, DWORD* cookie);
  // CONNECT_E_NOCONNECTION for a cookie that names nothing here.
  HRESULT unadvise(DWORD cookie);

  // The next advise for iid fails with status (once) and keeps nothing.
  void fail_next_advise(const IID& iid, HRESULT status);

  // How many sinks are advised for iid.
  std::size_t advised(const IID& iid) const;
  std::size_t advised_total() const { return entries_.size(); }
  // The interface of every advised sink, in advise order.
  std::vector<IID> advised_interfaces() const;

  // The sinks advised for iid, each as that interface, copied so that a sink may unadvise
  // itself or another while the caller notifies them.
  template <class Sink>
  std::vector<ComPtr<Sink>> sinks_of(const IID& iid) const {
    std::vector<ComPtr<Sink>> found;
    for (const Entry& entry : entries_) {
      if (entry.iid == iid) found.emplace_back(static_cast<Sink*>(entry.sink.get()));
    }
    return found;
  }

  // Lets go of every sink, as a thread manager does when it goes.
  void clear();

 private:
  struct Entry {
    DWORD cookie = 0;
    IID iid;
    ComPtr<IUnknown> sink;  // the pointer QueryInterface gave for iid
  };

  std::vector<IID> accepted_;
  std::shared_ptr<SinkCookies> cookies_;
  std::vector<Entry> entries_;
  std::vector<std::pair<IID, HRESULT>> scripted_failures_;
};

}  // namespace tavn::sim

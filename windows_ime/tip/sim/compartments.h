// SPDX-License-Identifier: Apache-2.0
#pragma once
// A compartment of the thread manager: one 32-bit value shared by the framework and the text
// services, with its own ITfSource for ITfCompartmentEventSink. Every accepted write notifies
// every advised sink, the writer's own included, as the framework does. The test can read the
// value, count the notifications, make the holder force a value and script failures.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sim/com_object.h"
#include "sim/sink_list.h"
#include "tip/tsf/compartment.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

using com::GUID;
using com::VARIANT;
using tsf::TfClientId;

class Compartment final : public ComObject<tsf::ITfCompartment, tsf::ITfSource> {
 public:
  static ComPtr<Compartment> create(const GUID& guid, std::shared_ptr<SinkCookies> cookies);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // ITfCompartment. SetValue takes VT_I4 only (E_INVALIDARG otherwise); GetValue gives VT_EMPTY
  // until something was written.
  HRESULT SetValue(TfClientId client_id, const VARIANT* value) override;
  HRESULT GetValue(VARIANT* value) override;
  // ITfSource
  HRESULT AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) override;
  HRESULT UnadviseSink(DWORD cookie) override;

  const GUID& guid() const { return guid_; }
  // What GetValue would give: none while empty.
  std::optional<std::int32_t> value() const;
  // OnChange calls made so far, over all sinks.
  int change_count() const { return change_count_; }
  // The holder keeps the value at forced: writes are accepted and notified, reads give forced.
  // None stops forcing (the last accepted write shows again).
  void force_value(std::optional<std::int32_t> forced) { forced_ = forced; }
  // GetValue / SetValue fail with the status until cleared with none.
  void fail_get_value(std::optional<HRESULT> status) { get_failure_ = status; }
  void fail_set_value(std::optional<HRESULT> status) { set_failure_ = status; }
  // A write by someone else (the user's toggle, another text service): notified like any write.
  void write_as_holder(std::int32_t value);
  // The holder empties it (GetValue gives VT_EMPTY again) and the sinks hear of it.
  void empty_as_holder();
  // Someone who acts on every accepted write at once, after the sinks heard of it.
  void on_write(std::function<void()> reaction) { on_write_ = std::move(reaction); }

  SinkList& sinks() { return sinks_; }
  void release_sinks() { sinks_.clear(); }

 private:
  Compartment(const GUID& guid, std::shared_ptr<SinkCookies> cookies);
  void store_and_notify(std::optional<std::int32_t> value);

  GUID guid_;
  std::optional<std::int32_t> stored_;
  std::optional<std::int32_t> forced_;
  std::optional<HRESULT> get_failure_;
  std::optional<HRESULT> set_failure_;
  int change_count_ = 0;
  SinkList sinks_;
  std::function<void()> on_write_;
};

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#include "sim/compartments.h"

#include "tip/tsf/sinks.h"

namespace tavn::sim {

// Keeps a stored value apart from a forced one and tells listeners about writes. SetValue and the
// two holder calls all end in store_and_notify, which stores first, then calls the sinks, then the
// write reaction. Reads go through value(), where a forced value hides the stored one.
ComPtr<Compartment> Compartment::create(const GUID& guid, std::shared_ptr<SinkCookies> cookies) {
  return ComPtr<Compartment>::adopt(new Compartment(guid, std::move(cookies)));
}

Compartment::Compartment(const GUID& guid, std::shared_ptr<SinkCookies> cookies)
    : guid_(guid), sinks_({tsf::IID_ITfCompartmentEventSink}, std::move(cookies)) {}

HRESULT Compartment::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfCompartment) {
    return hand_out(static_cast<tsf::ITfCompartment*>(this), out);
  }
  if (iid == tsf::IID_ITfSource) return hand_out(static_cast<tsf::ITfSource*>(this), out);
  return com::E_NOINTERFACE;
}

HRESULT Compartment::SetValue(TfClientId, const VARIANT* value) {
  if (value == nullptr || value->vt != com::VT_I4) return com::E_INVALIDARG;
  // Fails before anything is stored, so a scripted failure notifies no one; the holder's writes
  // skip this test.
  if (set_failure_) return *set_failure_;
  store_and_notify(value->lVal);
  return com::S_OK;
}

HRESULT Compartment::GetValue(VARIANT* value) {
  if (value == nullptr) return com::E_INVALIDARG;
  // Cleared before the scripted failure, so the caller finds VT_EMPTY rather than old contents.
  com::VariantInit(value);
  if (get_failure_) return *get_failure_;
  if (const std::optional<std::int32_t> current = this->value()) {
    value->vt = com::VT_I4;
    value->lVal = *current;
  }
  return com::S_OK;
}

HRESULT Compartment::AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) {
  return sinks_.advise(iid, sink, cookie);
}

HRESULT Compartment::UnadviseSink(DWORD cookie) { return sinks_.unadvise(cookie); }

std::optional<std::int32_t> Compartment::value() const { return forced_ ? forced_ : stored_; }

void Compartment::write_as_holder(std::int32_t value) { store_and_notify(value); }

void Compartment::empty_as_holder() { store_and_notify(std::nullopt); }

// The old value is not compared: writing 1 over 1 notifies again. Two sinks add 2 to
// change_count_, no sinks add 0, and on_write_ runs either way.
void Compartment::store_and_notify(std::optional<std::int32_t> value) {
  stored_ = value;
  for (const auto& sink : sinks_.sinks_of<tsf::ITfCompartmentEventSink>(tsf::IID_ITfCompartmentEventSink)) {
    ++change_count_;
    (void)sink->OnChange(guid_);
  }
  if (on_write_) on_write_();
}

}  // namespace tavn::sim

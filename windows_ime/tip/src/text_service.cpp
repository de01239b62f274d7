// SPDX-License-Identifier: Apache-2.0
#include "text_service.h"

#include "display_attributes.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {

CTextService::CTextService() : CTextService(real_pipe_client_system()) {}

namespace {

EventChannelSystem event_system_over(const PipeClientSystem& pipe_system) {
  EventChannelSystem system = real_event_channel_system();
  if (pipe_system.pipe_name) system.pipe_name = pipe_system.pipe_name;
  return system;
}

}  // namespace

CTextService::CTextService(PipeClientSystem pipe_system) : CTextService(pipe_system, event_system_over(pipe_system)) {}

CTextService::CTextService(PipeClientSystem pipe_system, EventChannelSystem event_system)
    : pipe_(std::move(pipe_system)), event_channel_(std::move(event_system)) {
  pipe_.on_connection_changed = [this] { OnConnectionChanged(); };
}

// The last reference may go while the framework still has the service active (an application
// that skips Deactivate): everything activation made is undone first.
CTextService::~CTextService() {
  (void)Deactivate();
  pipe_.on_connection_changed = nullptr;
}

HRESULT CTextService::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfTextInputProcessor || iid == tsf::IID_ITfTextInputProcessorEx) {
    *out = static_cast<tsf::ITfTextInputProcessorEx*>(this);
  } else if (iid == tsf::IID_ITfThreadMgrEventSink) {
    *out = static_cast<tsf::ITfThreadMgrEventSink*>(this);
  } else if (iid == tsf::IID_ITfKeyEventSink) {
    *out = static_cast<tsf::ITfKeyEventSink*>(this);
  } else if (iid == tsf::IID_ITfCompositionSink) {
    *out = static_cast<tsf::ITfCompositionSink*>(this);
  } else if (iid == tsf::IID_ITfDisplayAttributeProvider) {
    *out = static_cast<tsf::ITfDisplayAttributeProvider*>(this);
  } else if (iid == tsf::IID_ITfThreadFocusSink) {
    *out = static_cast<tsf::ITfThreadFocusSink*>(this);
  } else if (iid == tsf::IID_ITfTextEditSink) {
    *out = static_cast<tsf::ITfTextEditSink*>(this);
  } else if (iid == tsf::IID_ITfCompartmentEventSink) {
    *out = static_cast<tsf::ITfCompartmentEventSink*>(this);
  } else if (iid == tsf::IID_ITfInputProcessorProfileActivationSink) {
    *out = static_cast<tsf::ITfInputProcessorProfileActivationSink*>(this);
  } else if (iid == tsf::IID_ITfTextLayoutSink) {
    *out = static_cast<tsf::ITfTextLayoutSink*>(this);
  } else {
    return com::E_NOINTERFACE;
  }
  AddRef();
  return com::S_OK;
}

ULONG CTextService::AddRef() { return ++ref_count_; }

ULONG CTextService::Release() {
  const ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

HRESULT CTextService::EnumDisplayAttributeInfo(tsf::IEnumTfDisplayAttributeInfo** out) {
  return tip::EnumDisplayAttributeInfo(out);
}

HRESULT CTextService::GetDisplayAttributeInfo(const com::GUID& guid, tsf::ITfDisplayAttributeInfo** out) {
  return tip::GetDisplayAttributeInfo(guid, out);
}

}  // namespace tavn::tip

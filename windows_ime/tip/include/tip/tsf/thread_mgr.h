#pragma once
// The thread manager and what a text service reaches through it: sink advice, the keystroke
// manager and the focused document.
#include "tip/tsf/sinks.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfDocumentMgr;

struct ITfThreadMgr : com::IUnknown {
  // The document manager with the focus, or null (S_OK either way).
  virtual HRESULT GetFocus(ITfDocumentMgr** document_mgr) = 0;
  // Whether the application thread has the framework's focus.
  virtual HRESULT IsThreadFocus(BOOL* focused) = 0;

 protected:
  ~ITfThreadMgr() = default;
};

struct ITfSource : com::IUnknown {
  virtual HRESULT AdviseSink(const IID& iid, com::IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT UnadviseSink(DWORD cookie) = 0;

 protected:
  ~ITfSource() = default;
};

struct ITfKeystrokeMgr : com::IUnknown {
  virtual HRESULT AdviseKeyEventSink(TfClientId client_id, ITfKeyEventSink* sink, BOOL foreground) = 0;
  virtual HRESULT UnadviseKeyEventSink(TfClientId client_id) = 0;

 protected:
  ~ITfKeystrokeMgr() = default;
};

inline constexpr HRESULT CONNECT_E_NOCONNECTION = com::hresult(0x80040200U);

}  // namespace tavn::tsf

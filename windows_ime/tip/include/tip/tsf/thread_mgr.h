// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thread manager and what a text service reaches through it: sink advice, the keystroke
// manager and the focused document.
#include <cstdint>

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

// A key combination kept for one text service: the virtual key and the TF_MOD_* bits.
struct TF_PRESERVEDKEY {
  std::uint32_t uVKey = 0;
  std::uint32_t uModifiers = 0;
  friend bool operator==(const TF_PRESERVEDKEY&, const TF_PRESERVEDKEY&) = default;
};
inline constexpr std::uint32_t TF_MOD_ALT = 0x1;
inline constexpr std::uint32_t TF_MOD_CONTROL = 0x2;
inline constexpr std::uint32_t TF_MOD_SHIFT = 0x4;

struct ITfKeystrokeMgr : com::IUnknown {
  virtual HRESULT AdviseKeyEventSink(TfClientId client_id, ITfKeyEventSink* sink, BOOL foreground) = 0;
  virtual HRESULT UnadviseKeyEventSink(TfClientId client_id) = 0;
  // The combination reaches the client's key sink as OnPreservedKey(guid) before the key flow;
  // a combination another client holds is refused.
  virtual HRESULT PreserveKey(TfClientId client_id, const com::GUID& guid, const TF_PRESERVEDKEY* key,
                              const char16_t* description, ULONG length) = 0;
  virtual HRESULT UnpreserveKey(const com::GUID& guid, const TF_PRESERVEDKEY* key) = 0;

 protected:
  ~ITfKeystrokeMgr() = default;
};

inline constexpr HRESULT CONNECT_E_NOCONNECTION = com::hresult(0x80040200U);

}  // namespace tavn::tsf

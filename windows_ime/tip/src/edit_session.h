// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every read or write of an application's document goes through a framework edit session: the
// work is a callable that receives the edit cookie, wrapped in CEditSession and requested with
// one of three lock modes. On the same per-thread state, work that needs a session of its own is
// kept out of a running one: its message is posted once the outermost session has ended.
#include <atomic>
#include <cstdint>
#include <functional>

#include "module_counts.h"
#include "platform/window_system/message_loop.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

using EditSessionBody = std::function<com::HRESULT(tsf::TfEditCookie)>;

class CEditSession final : public tsf::ITfEditSession {
 public:
  // Takes over the body (which may be empty) and holds a reference to the context.
  CEditSession(tsf::ITfContext* context, EditSessionBody body);
  CEditSession(const CEditSession&) = delete;
  CEditSession& operator=(const CEditSession&) = delete;

  // IUnknown and ITfEditSession.
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;
  // Runs the body with the cookie (an empty body: S_OK) and returns its result; E_FAIL when it
  // throws. The deferred posts go out when the outermost session of the thread ends.
  com::HRESULT DoEditSession(tsf::TfEditCookie cookie) override;

 private:
  ~CEditSession();

  std::atomic<com::ULONG> references_{1};
  com::ComPtr<tsf::ITfContext> context_;
  EditSessionBody body_;
};

// Builds the session and asks the context for it: E_INVALIDARG for a null context (the body is
// dropped), E_OUTOFMEMORY when the session cannot be made, the request's failure, or else the
// session's result (the body's, or TF_S_ASYNC when the framework queued it).
com::HRESULT RunEditSession(tsf::ITfContext* context, tsf::TfClientId client_id, tsf::DWORD flags,
                            EditSessionBody body);
// TF_ES_SYNC | TF_ES_READWRITE.
com::HRESULT RunSyncWriteSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body);
// TF_ES_SYNC | TF_ES_READ.
com::HRESULT RunSyncReadSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body);
// TF_ES_READWRITE: the framework runs it at once when it can, else queues it.
com::HRESULT RunWriteSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body);

// While an edit session runs on this thread: remembers (window, message) to be posted when the
// outermost session ends, once however often it is asked for, and gives true. Otherwise false,
// and nothing is remembered: the caller handles the message now.
bool PostAfterEditSession(WindowHandle window, std::uint32_t message);

}  // namespace tavn::tip

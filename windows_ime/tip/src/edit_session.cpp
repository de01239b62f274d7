// SPDX-License-Identifier: Apache-2.0
#include "edit_session.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace tavn::tip {

namespace {

struct DeferredPost {
  WindowHandle window;
  std::uint32_t message = 0;
  friend bool operator==(const DeferredPost&, const DeferredPost&) = default;
};

// Sessions run on the thread that owns the context, so each thread keeps its own.
struct SessionThreadState {
  std::int32_t depth = 0;
  std::vector<DeferredPost> deferred;
};

SessionThreadState& session_state() {
  thread_local SessionThreadState state;
  return state;
}

void post_deferred() {
  std::vector<DeferredPost> posts = std::exchange(session_state().deferred, {});
  for (const DeferredPost& post : posts) (void)post_message(post.window, post.message, 0, 0);
}

// One level of session depth for as long as it lives; the outermost one flushes the deferred
// posts when it goes, whether the body returned or threw.
class SessionDepth {
 public:
  SessionDepth() { ++session_state().depth; }
  SessionDepth(const SessionDepth&) = delete;
  SessionDepth& operator=(const SessionDepth&) = delete;
  ~SessionDepth() {
    if (--session_state().depth == 0) {
      try {
        post_deferred();
      } catch (...) {
        // Only an allocation can fail here; a destructor that runs while unwinding must not throw.
      }
    }
  }
};

}  // namespace

CEditSession::CEditSession(tsf::ITfContext* context, EditSessionBody body)
    : context_(context), body_(std::move(body)) {
  object_created();
}

CEditSession::~CEditSession() {
  context_.reset();
  body_ = nullptr;
  object_destroyed();
}

com::HRESULT CEditSession::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfEditSession) return com::E_NOINTERFACE;
  *out = static_cast<tsf::ITfEditSession*>(this);
  AddRef();
  return com::S_OK;
}

com::ULONG CEditSession::AddRef() { return references_.fetch_add(1) + 1; }

com::ULONG CEditSession::Release() {
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT CEditSession::DoEditSession(tsf::TfEditCookie cookie) {
  // No exception may leave a COM method into the framework. The depth guard lives inside the
  // try, so by the time the handler returns E_FAIL the depth is lowered and the deferred posts
  // are flushed.
  try {
    const SessionDepth depth;
    return body_ ? body_(cookie) : com::S_OK;
  } catch (...) {
    return com::E_FAIL;
  }
}

com::HRESULT RunEditSession(tsf::ITfContext* context, tsf::TfClientId client_id, tsf::DWORD flags,
                            EditSessionBody body) {
  if (context == nullptr) return com::E_INVALIDARG;
  auto* session = new (std::nothrow) CEditSession(context, std::move(body));
  if (session == nullptr) return com::E_OUTOFMEMORY;
  com::HRESULT session_result = com::E_FAIL;
  const com::HRESULT requested = context->RequestEditSession(client_id, session, flags, &session_result);
  session->Release();
  return com::failed(requested) ? requested : session_result;
}

com::HRESULT RunSyncWriteSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body) {
  return RunEditSession(context, client_id, tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE, std::move(body));
}

com::HRESULT RunSyncReadSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body) {
  return RunEditSession(context, client_id, tsf::TF_ES_SYNC | tsf::TF_ES_READ, std::move(body));
}

com::HRESULT RunWriteSession(tsf::ITfContext* context, tsf::TfClientId client_id, EditSessionBody body) {
  return RunEditSession(context, client_id, tsf::TF_ES_READWRITE, std::move(body));
}

bool PostAfterEditSession(WindowHandle window, std::uint32_t message) {
  SessionThreadState& state = session_state();
  if (state.depth == 0) return false;
  const DeferredPost post{window, message};
  if (std::find(state.deferred.begin(), state.deferred.end(), post) == state.deferred.end()) {
    state.deferred.push_back(post);
  }
  return true;
}

}  // namespace tavn::tip

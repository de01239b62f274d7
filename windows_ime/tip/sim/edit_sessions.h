// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's edit sessions: RequestEditSession's decisions, the cookies of running sessions and
// the queue of asynchronous ones that the pump runs. One per host, shared by all its contexts.
//
// A cookie is valid only while the session that got it runs, and only for its context; a read
// cookie cannot write. Sync requests (TF_ES_SYNC) run at once, nested ones too, unless the test
// refuses them or a write is asked for inside a read session (TF_E_SYNCHRONOUS). Requests without
// TF_ES_SYNC run at once, or are queued (TF_S_ASYNC) when the test says so, when TF_ES_ASYNC is
// set or while another session runs. When a text service's session that is the outermost for its
// context ends, the context tells its text edit sinks what changed.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::sim {

using com::ComPtr;
using com::HRESULT;
using tsf::DWORD;
using tsf::TfClientId;
using tsf::TfEditCookie;

class SimContext;

enum class LockMode { Read, ReadWrite };

// The framework's answers the declarations do not name.
inline constexpr HRESULT kTfEReadOnly = com::hresult(0x80040209U);      // TF_E_READONLY
inline constexpr HRESULT kTfEDisconnected = com::hresult(0x80040504U);  // TF_E_DISCONNECTED

class EditSessions {
 public:
  EditSessions() = default;
  EditSessions(const EditSessions&) = delete;
  EditSessions& operator=(const EditSessions&) = delete;

  // ITfContext::RequestEditSession for context. The method's own failures: E_INVALIDARG (null
  // session or result, no client, flags without a lock or with both SYNC and ASYNC) and
  // TF_E_DISCONNECTED (the context is on no document's stack). Otherwise S_OK, and result gets
  // the session's own result, TF_S_ASYNC when it was queued, TF_E_SYNCHRONOUS when a sync
  // request was refused or TF_E_READONLY for a write to a read-only document.
  HRESULT request(SimContext& context, TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                  HRESULT* result);

  // S_OK when cookie belongs to a session running now for context with at least needed;
  // TF_E_NOLOCK otherwise.
  HRESULT check(TfEditCookie cookie, const SimContext& context, LockMode needed) const;

  // Runs the queued sessions in order, each with a fresh cookie, those they queue included; each
  // is released after it ran. Nothing runs while a session is running. How many ran.
  std::size_t run_queued();

  // A session the host itself runs for context at once (nested in a running one too), as the
  // framework does to call a sink that may edit: body gets a fresh cookie of mode.
  HRESULT run_host_session(SimContext& context, LockMode mode, const std::function<HRESULT(TfEditCookie)>& body);

  // Every request without TF_ES_SYNC is queued.
  void queue_async_sessions(bool queue) { queue_async_ = queue; }
  // Every TF_ES_SYNC request gets TF_E_SYNCHRONOUS.
  void refuse_sync(bool refuse) { refuse_sync_ = refuse; }

  std::size_t queued() const { return queue_.size(); }
  bool running() const { return !running_.empty(); }
  // Whether a session of context runs now.
  bool running_for(const SimContext& context) const;
  // Every call of RequestEditSession so far, refused and failed ones included.
  std::size_t requests() const { return requests_; }

  // Lets go of the queued sessions without running them, as the host does when it goes.
  void drop_queued();

 private:
  struct Running {
    TfEditCookie cookie = 0;
    const SimContext* context = nullptr;
    LockMode mode = LockMode::Read;
  };
  struct Queued {
    ComPtr<tsf::ITfEditSession> session;
    ComPtr<tsf::ITfContext> holds_context;
    SimContext* context = nullptr;
    LockMode mode = LockMode::Read;
  };

  HRESULT run(SimContext& context, tsf::ITfEditSession* session, LockMode mode);
  bool inside_read_session() const;

  std::vector<Running> running_;
  std::deque<Queued> queue_;
  TfEditCookie next_cookie_ = 1;
  std::size_t requests_ = 0;
  bool queue_async_ = false;
  bool refuse_sync_ = false;
};

// The lock a request's flags ask for; none for flags that ask for none or carry unknown bits.
std::optional<LockMode> lock_mode_of(DWORD flags);

}  // namespace tavn::sim

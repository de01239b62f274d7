// SPDX-License-Identifier: Apache-2.0
#include "sim/edit_sessions.h"

#include <algorithm>

#include "sim/contexts.h"

namespace tavn::sim {

// Decides whether a requested edit session runs at once, waits in the queue or is refused, and
// keeps the stack of running sessions that cookies are checked against. Request flags are first
// reduced to a lock mode; a granted request then goes through run, which brackets the context's
// outermost session with begin_edit and end_edit, and through run_host_session, which issues the
// cookie and pushes the stack entry. The queue is drained by run_queued while no session runs.
// Contexts share the one stack, so a session of one context also delays another's unflagged
// requests.
std::optional<LockMode> lock_mode_of(DWORD flags) {
  constexpr DWORD kKnown = tsf::TF_ES_SYNC | tsf::TF_ES_READWRITE | tsf::TF_ES_ASYNC;
  if ((flags & ~kKnown) != 0) return std::nullopt;
  const DWORD lock = flags & tsf::TF_ES_READWRITE;
  if (lock == tsf::TF_ES_READWRITE) return LockMode::ReadWrite;
  if (lock == tsf::TF_ES_READ) return LockMode::Read;
  return std::nullopt;
}

HRESULT EditSessions::request(SimContext& context, TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                              HRESULT* result) {
  // Counted before validation, so that requests() includes the failed calls.
  ++requests_;
  if (session == nullptr || result == nullptr || client_id == tsf::TF_CLIENTID_NULL) return com::E_INVALIDARG;
  const std::optional<LockMode> mode = lock_mode_of(flags);
  const bool sync = (flags & tsf::TF_ES_SYNC) != 0;
  const bool async = (flags & tsf::TF_ES_ASYNC) != 0;
  if (!mode || (sync && async)) return com::E_INVALIDARG;
  // From the failures above and this one result comes back unwritten; past this point the method
  // gives S_OK and the outcome is in result.
  if (!context.on_stack()) return kTfEDisconnected;
  if (*mode == LockMode::ReadWrite && (context.status().dwDynamicFlags & tsf::TF_SD_READONLY) != 0) {
    *result = kTfEReadOnly;
    return com::S_OK;
  }
  if (sync) {
    // A write lock cannot be granted inside a read lock, so such a nested request is refused.
    const bool refused = refuse_sync_ || (*mode == LockMode::ReadWrite && inside_read_session());
    *result = refused ? tsf::TF_E_SYNCHRONOUS : run(context, session, *mode);
    return com::S_OK;
  }
  if (async || queue_async_ || !running_.empty()) {
    // The queue entry owns the session and holds the context through its interface, which keeps
    // the raw SimContext pointer beside it valid until the session runs or is dropped.
    queue_.push_back({ComPtr<tsf::ITfEditSession>(session), ComPtr<tsf::ITfContext>(&context), &context, *mode});
    *result = tsf::TF_S_ASYNC;
    return com::S_OK;
  }
  *result = run(context, session, *mode);
  return com::S_OK;
}

HRESULT EditSessions::check(TfEditCookie cookie, const SimContext& context, LockMode needed) const {
  for (const Running& session : running_) {
    // Cookie and context must both match: a running session's cookie used on a different context
    // ends in TF_E_NOLOCK.
    if (session.cookie != cookie || session.context != &context) continue;
    if (needed == LockMode::ReadWrite && session.mode != LockMode::ReadWrite) return tsf::TF_E_NOLOCK;
    return com::S_OK;
  }
  return tsf::TF_E_NOLOCK;
}

std::size_t EditSessions::run_queued() {
  std::size_t ran = 0;
  while (running_.empty() && !queue_.empty()) {
    // The entry leaves the queue before it runs, because the session may queue more and change the
    // deque meanwhile. Those additions run in this same loop.
    const Queued next = std::move(queue_.front());
    queue_.pop_front();
    (void)run(*next.context, next.session.get(), next.mode);
    ++ran;
  }
  return ran;
}

void EditSessions::drop_queued() {
  // A session that goes may request another: the queue is empty by then and takes it anew.
  std::deque<Queued> dropped = std::move(queue_);
  queue_.clear();
  dropped.clear();
}

HRESULT EditSessions::run(SimContext& context, tsf::ITfEditSession* session, LockMode mode) {
  // The edit ends with the context's outermost session: nested ones are part of it.
  const bool outermost = !running_for(context);
  if (outermost) context.begin_edit();
  const HRESULT result =
      run_host_session(context, mode, [session](TfEditCookie cookie) { return session->DoEditSession(cookie); });
  // The session is off the stack by now, so its cookie has expired and check refuses it when the
  // edit is ended.
  if (outermost) (void)context.end_edit();
  return result;
}

bool EditSessions::running_for(const SimContext& context) const {
  return std::any_of(running_.begin(), running_.end(),
                     [&](const Running& session) { return session.context == &context; });
}

HRESULT EditSessions::run_host_session(SimContext& context, LockMode mode,
                                       const std::function<HRESULT(TfEditCookie)>& body) {
  // When the counter reaches 0xFFFFFFFF, that value and the 0 after it are skipped and the session
  // gets 1.
  TfEditCookie cookie = next_cookie_++;
  // The text service compares cookies against TF_INVALID_COOKIE: never hand it out, nor 0.
  while (cookie == 0 || cookie == tsf::TF_INVALID_COOKIE) cookie = next_cookie_++;
  running_.push_back({cookie, &context, mode});
  struct EndSession {
    std::vector<Running>& running;
    // Sessions nest strictly, so the last entry is this session's own. The destructor removes it
    // after body has returned, or when body throws.
    ~EndSession() { running.pop_back(); }
  } end_session{running_};
  return body(cookie);
}

bool EditSessions::inside_read_session() const {
  return std::any_of(running_.begin(), running_.end(),
                     [](const Running& session) { return session.mode == LockMode::Read; });
}

}  // namespace tavn::sim

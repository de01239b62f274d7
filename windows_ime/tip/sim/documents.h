// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document manager: the stack of its contexts (at most two, the base and one on top, as the
// framework allows). Its contexts are made by it and keep it; the host pops every stack when it
// goes, which lets both go. Pushes and pops are told to the thread manager's event sinks, and
// the application's window showing the document is kept here.
#include <memory>
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "sim/contexts.h"
#include "sim/edit_sessions.h"
#include "sim/sink_list.h"
#include "sim/thread_manager.h"
#include "tip/tsf/document.h"
#include "platform/window_system/message_loop.h"

namespace tavn::sim {

// TF_E_STACKFULL.
inline constexpr HRESULT kTfEStackFull = com::hresult(0x80040501U);

// Whom a document manager tells of its stack: the thread manager, until the host silences it as
// it goes (a manager may outlive the host in a text service's hands).
struct StackListener {
  ThreadManager* thread_manager = nullptr;
};

class SimDocumentMgr final : public ComObject<tsf::ITfDocumentMgr> {
 public:
  // Its contexts' sources take their cookies from cookies.
  static ComPtr<SimDocumentMgr> create(std::shared_ptr<EditSessions> sessions, std::shared_ptr<SinkCookies> cookies,
                                       std::shared_ptr<const StackListener> listener = {});

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // E_INVALIDARG for a context this manager did not make or that is on the stack already;
  // TF_E_STACKFULL with two on it. Then OnInitDocumentMgr when it is the first, and OnPushContext.
  HRESULT Push(tsf::ITfContext* context) override;
  // 0: the top one, never the base (E_FAIL); TF_POPF_ALL: all. E_FAIL on an empty stack. Then
  // OnPopContext for each, the top first, and OnUninitDocumentMgr when the stack is empty.
  HRESULT Pop(DWORD flags) override;
  // Null (and S_OK) on an empty stack.
  HRESULT GetTop(tsf::ITfContext** context) override;
  HRESULT GetBase(tsf::ITfContext** context) override;

  // A new context over text, not on the stack yet.
  ComPtr<SimContext> create_context(std::u16string text);
  std::size_t stack_size() const { return stack_.size(); }
  // Lets go of the sinks advised at the contexts on the stack, as the host does when it goes.
  void release_context_sinks();
  // The application's window showing the document (none: a null handle).
  WindowHandle window() const { return window_; }
  void set_window(WindowHandle window) { window_ = window; }

 private:
  SimDocumentMgr(std::shared_ptr<EditSessions> sessions, std::shared_ptr<SinkCookies> cookies,
                 std::shared_ptr<const StackListener> listener)
      : sessions_(std::move(sessions)), cookies_(std::move(cookies)), listener_(std::move(listener)) {}
  ThreadManager* listening() const { return listener_ ? listener_->thread_manager : nullptr; }

  std::shared_ptr<EditSessions> sessions_;
  std::shared_ptr<SinkCookies> cookies_;
  std::shared_ptr<const StackListener> listener_;
  WindowHandle window_;
  std::vector<ComPtr<SimContext>> stack_;  // base first
};

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
// The host's focus: which document manager the framework focuses, which window the window system
// does, and whether the application thread has the foreground.
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "sim/host.h"

namespace tavn::sim {
namespace {

// The program that has the foreground while the host's thread has not. Its window is a number
// no window of this process is ever given.
constexpr std::uint64_t kForeignWindow = 0xF0F0'0000'0001ULL;

// Above any process id Linux gives (at most 2^22), so never this process's.
constexpr std::int64_t kForeignProcess = 0x4000'0001;

ForeignForeground foreign_program() {
  return ForeignForeground{"othertyping.exe", kForeignProcess, kForeignWindow, kForeignWindow,
                           {}, {}};
}

SimDocumentMgr* document_of(const SimContext& context) { return dynamic_cast<SimDocumentMgr*>(context.document()); }

// The window takes the foreground and the keyboard focus.
void bring_forward(WindowHandle window) {
  if (!is_window(window)) return;
  (void)set_foreground_window(window);
  (void)set_focus(window);
}

}  // namespace

ComPtr<SimContext> SimHost::focus_new_document(std::u16string text, DocumentWindow window) {
  ComPtr<SimContext> context = new_document(std::move(text), std::move(window));
  (void)move_focus_to(document_of(*context));
  return context;
}

ComPtr<SimContext> SimHost::new_document(std::u16string text, DocumentWindow window) {
  const ComPtr<SimDocumentMgr> document = create_document_mgr();
  ComPtr<SimContext> context = document->create_context(std::move(text));
  if (window.transitory) {
    tsf::TF_STATUS status = context->status();
    status.dwStaticFlags |= tsf::TF_SS_TRANSITORY;
    context->set_status(status);
  }
  (void)document->Push(context.get());
  // The host keeps the manager until its windows are gone, so the window may name it.
  SimDocumentMgr* shown = document.get();
  DocumentProcedure typing = [this, shown](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
    return document_window_message(*shown, message, wparam);
  };
  document->set_window(
      windows_.create(window.class_name, std::move(typing), window.in_frame).value_or(WindowHandle{}));
  return context;
}

std::size_t SimHost::focus_document(SimContext& context) { return move_focus_to(document_of(context)); }

std::size_t SimHost::focus_no_document() { return thread_manager_->move_focus(nullptr); }

std::size_t SimHost::move_focus_to(SimDocumentMgr* document) {
  // In the background the application's focus moves among its documents, the window system's
  // stays with the other program: the window comes forward when the thread gets the focus back.
  if (document != nullptr && thread_manager_->thread_focus()) bring_forward(document->window());
  return thread_manager_->move_focus(document);
}

WindowHandle SimHost::document_window(const SimContext& context) const {
  const SimDocumentMgr* document = document_of(context);
  if (document == nullptr || !is_window(document->window())) return {};
  return document->window();
}

bool SimHost::destroy_document_window(const SimContext& context) {
  const WindowHandle window = document_window(context);
  return window.value != 0 && destroy_window(window);
}

std::size_t SimHost::set_thread_focus(bool focused) {
  if (focused == thread_manager_->thread_focus()) return 0;
  if (focused) {
    give_back_foreground();
    if (auto* document = dynamic_cast<SimDocumentMgr*>(thread_manager_->focus())) bring_forward(document->window());
  } else {
    set_foreign_foreground(foreign_program());
    // The other program in front deactivated ours; the focus window may have been no active one's.
    (void)set_focus(WindowHandle{});
  }
  thread_manager_->set_thread_focus(focused);
  return thread_manager_->notify_thread_focus(focused);
}

void SimHost::give_back_foreground() {
  const std::optional<ForeignForeground> foreign = foreign_foreground();
  if (foreign && foreign->window == kForeignWindow) set_foreign_foreground(std::nullopt);
}

}  // namespace tavn::sim

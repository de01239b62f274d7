// SPDX-License-Identifier: Apache-2.0
#include "sim/documents.h"

#include <algorithm>

namespace tavn::sim {

namespace {
// Keeps the contexts of one document on a stack, the base at the front and the top at the back,
// and reports changes to the thread manager while one is listening. create_context makes a context
// for this document but leaves it off the stack until Push. Push and Pop update stack_ and each
// context's own on-stack mark before they notify, so a listener that looks back sees the new
// state.
constexpr std::size_t kStackLimit = 2;
}

ComPtr<SimDocumentMgr> SimDocumentMgr::create(std::shared_ptr<EditSessions> sessions,
                                              std::shared_ptr<SinkCookies> cookies,
                                              std::shared_ptr<const StackListener> listener) {
  return ComPtr<SimDocumentMgr>::adopt(new SimDocumentMgr(std::move(sessions), std::move(cookies), std::move(listener)));
}

HRESULT SimDocumentMgr::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfDocumentMgr) {
    return hand_out(static_cast<tsf::ITfDocumentMgr*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimDocumentMgr::Push(tsf::ITfContext* context) {
  // The cast gives null for a null pointer as well as for a foreign context, so one test refuses
  // both.
  auto* ours = dynamic_cast<SimContext*>(context);
  if (ours == nullptr || ours->document() != static_cast<tsf::ITfDocumentMgr*>(this) || ours->on_stack()) {
    return com::E_INVALIDARG;
  }
  if (stack_.size() >= kStackLimit) return kTfEStackFull;
  ours->set_on_stack(true);
  stack_.emplace_back(ours);
  if (ThreadManager* thread_manager = listening()) {
    // The first context brings the document into use, so that is told before the push; Pop goes
    // the other way round, contexts first.
    if (stack_.size() == 1) (void)thread_manager->notify_init_document_mgr(this);
    (void)thread_manager->notify_push_context(context);
  }
  return com::S_OK;
}

HRESULT SimDocumentMgr::Pop(DWORD flags) {
  if (flags != 0 && flags != tsf::TF_POPF_ALL) return com::E_INVALIDARG;
  // A plain Pop never takes the base context: with one left it fails, and only TF_POPF_ALL removes
  // it.
  if (stack_.empty() || (flags == 0 && stack_.size() == 1)) return com::E_FAIL;
  // The contexts may go with their last reference: take them off first.
  std::vector<ComPtr<SimContext>> popped;
  if (flags == tsf::TF_POPF_ALL) {
    popped = std::move(stack_);
    // A moved-from vector has no promised content; clearing it makes the empty() test below
    // reliable.
    stack_.clear();
  } else {
    popped.push_back(std::move(stack_.back()));
    stack_.pop_back();
  }
  for (const ComPtr<SimContext>& context : popped) context->set_on_stack(false);
  if (ThreadManager* thread_manager = listening()) {
    // popped holds them through the calls; the top one left first.
    for (auto it = popped.rbegin(); it != popped.rend(); ++it) (void)thread_manager->notify_pop_context(it->get());
    if (stack_.empty()) (void)thread_manager->notify_uninit_document_mgr(this);
  }
  return com::S_OK;
}

HRESULT SimDocumentMgr::GetTop(tsf::ITfContext** context) {
  if (context == nullptr) return com::E_INVALIDARG;
  return give_reference(stack_.empty() ? nullptr : static_cast<tsf::ITfContext*>(stack_.back().get()), context);
}

HRESULT SimDocumentMgr::GetBase(tsf::ITfContext** context) {
  if (context == nullptr) return com::E_INVALIDARG;
  return give_reference(stack_.empty() ? nullptr : static_cast<tsf::ITfContext*>(stack_.front().get()), context);
}

ComPtr<SimContext> SimDocumentMgr::create_context(std::u16string text) {
  return SimContext::create(this, sessions_, cookies_, std::move(text));
}

void SimDocumentMgr::release_context_sinks() {
  // Reaches only the contexts on the stack, not those created but never pushed, or already popped.
  for (const ComPtr<SimContext>& context : stack_) context->release_sinks();
}

}  // namespace tavn::sim

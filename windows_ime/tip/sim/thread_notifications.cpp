// SPDX-License-Identifier: Apache-2.0
// What the thread manager tells its thread sinks: the document stacks, the focus, the thread focus,
// and the key sink's share of the thread focus.
#include "sim/thread_manager.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"

namespace tavn::sim {

using tsf::ITfThreadFocusSink;
using tsf::ITfThreadMgrEventSink;

std::size_t ThreadManager::notify_init_document_mgr(tsf::ITfDocumentMgr* document_mgr) {
  return notify<ITfThreadMgrEventSink>(tsf::IID_ITfThreadMgrEventSink, [&](ITfThreadMgrEventSink& sink) {
    return sink.OnInitDocumentMgr(document_mgr);
  });
}

std::size_t ThreadManager::notify_uninit_document_mgr(tsf::ITfDocumentMgr* document_mgr) {
  return notify<ITfThreadMgrEventSink>(tsf::IID_ITfThreadMgrEventSink, [&](ITfThreadMgrEventSink& sink) {
    return sink.OnUninitDocumentMgr(document_mgr);
  });
}

std::size_t ThreadManager::notify_push_context(tsf::ITfContext* context) {
  return notify<ITfThreadMgrEventSink>(tsf::IID_ITfThreadMgrEventSink,
                                       [&](ITfThreadMgrEventSink& sink) { return sink.OnPushContext(context); });
}

std::size_t ThreadManager::notify_pop_context(tsf::ITfContext* context) {
  return notify<ITfThreadMgrEventSink>(tsf::IID_ITfThreadMgrEventSink,
                                       [&](ITfThreadMgrEventSink& sink) { return sink.OnPopContext(context); });
}

std::size_t ThreadManager::move_focus(tsf::ITfDocumentMgr* document_mgr) {
  // The one before stays alive for the call even when only the focus held it.
  const ComPtr<tsf::ITfDocumentMgr> previous = std::move(focus_);
  set_focus(document_mgr);
  return notify<ITfThreadMgrEventSink>(tsf::IID_ITfThreadMgrEventSink, [&](ITfThreadMgrEventSink& sink) {
    return sink.OnSetFocus(document_mgr, previous.get());
  });
}

std::size_t ThreadManager::notify_thread_focus(bool gained) {
  return notify<ITfThreadFocusSink>(tsf::IID_ITfThreadFocusSink, [&](ITfThreadFocusSink& sink) {
    return gained ? sink.OnSetThreadFocus() : sink.OnKillThreadFocus();
  });
}

std::size_t ThreadManager::notify_key_sink_focus(bool gained) {
  // Referenced: the sink may unadvise itself while it hears it.
  const ComPtr<tsf::ITfKeyEventSink> receiver = key_sinks_.key_receiver();
  if (!receiver) return 0;
  (void)receiver->OnSetFocus(gained ? com::TRUE : com::FALSE);
  return 1;
}

}  // namespace tavn::sim

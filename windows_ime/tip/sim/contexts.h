#pragma once
// A context of a document manager: the application's UTF-16 text, its one selection (anchors
// that follow edits, and a style), the status flags the test sets, and the edit sessions through
// which alone a text service reads or writes it.
#include <memory>
#include <string>
#include <string_view>

#include "sim/com_object.h"
#include "sim/edit_sessions.h"
#include "sim/text_store.h"
#include "tip/tsf/document.h"

namespace tavn::sim {

using tsf::TF_SELECTION;
using tsf::TF_SELECTIONSTYLE;
using tsf::TF_STATUS;
using tsf::ULONG;

struct Selection {
  Anchors anchors;
  TF_SELECTIONSTYLE style;
};

class SimContext final : public ComObject<tsf::ITfContext> {
 public:
  // Made by a document manager (SimDocumentMgr::create_context), which it keeps.
  static ComPtr<SimContext> create(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
                                   std::u16string text);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  HRESULT RequestEditSession(TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                             HRESULT* result) override;
  // The one selection: index 0 or TF_DEFAULT_SELECTION (E_INVALIDARG for others); a read cookie.
  HRESULT GetSelection(TfEditCookie cookie, ULONG index, ULONG count, TF_SELECTION* selections,
                       ULONG* fetched) override;
  // One selection, a range of this context; a write cookie.
  HRESULT SetSelection(TfEditCookie cookie, ULONG count, const TF_SELECTION* selections) override;
  HRESULT GetStart(TfEditCookie cookie, tsf::ITfRange** start) override;
  HRESULT GetEnd(TfEditCookie cookie, tsf::ITfRange** end) override;
  HRESULT GetStatus(TF_STATUS* status) override;
  HRESULT GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) override;

  // What the application shows.
  const std::u16string& text() const { return store_.text(); }
  Selection selection() const { return {selection_.get(), selection_style_}; }
  // The application's own doing: a selection (clamped to the text), an edit of its text (which
  // ranges and the selection follow), its status flags.
  void set_selection(std::size_t start, std::size_t end, TF_SELECTIONSTYLE style = {});
  void replace_text(std::size_t from, std::size_t to, std::u16string_view with) { store_.replace(from, to, with); }
  void set_status(const TF_STATUS& status) { status_ = status; }
  const TF_STATUS& status() const { return status_; }

  // For the ranges and the document manager.
  TextStore& store() { return store_; }
  HRESULT check(TfEditCookie cookie, LockMode needed) const { return sessions_->check(cookie, *this, needed); }
  tsf::ITfDocumentMgr* document() const { return document_.get(); }
  bool on_stack() const { return on_stack_; }
  void set_on_stack(bool on_stack) { on_stack_ = on_stack; }

 private:
  SimContext(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions, std::u16string text);
  HRESULT give_range(TfEditCookie cookie, std::size_t at, tsf::ITfRange** range);

  ComPtr<tsf::ITfDocumentMgr> document_;
  std::shared_ptr<EditSessions> sessions_;
  TextStore store_;
  TrackedAnchors selection_;
  TF_SELECTIONSTYLE selection_style_;
  TF_STATUS status_;
  bool on_stack_ = false;
};

}  // namespace tavn::sim

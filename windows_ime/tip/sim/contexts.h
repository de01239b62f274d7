// SPDX-License-Identifier: Apache-2.0
#pragma once
// A context of a document manager: the application's UTF-16 text, its selections (anchors that
// follow edits, and a style; one unless the test sets more), the status flags the test sets, the
// edit sessions through which alone a text service reads or writes it, the input scopes the
// application declares, its active view with the layout sinks advised through its ITfSource, the
// display attributes text services mark its text with and their compositions, and the text edit
// sinks told after every edit. The context itself answers ITfInsertAtSelection and
// ITfContextComposition (a test can make either missing).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/attribute_property.h"
#include "sim/box_layout.h"
#include "sim/com_object.h"
#include "sim/compositions.h"
#include "sim/edit_records.h"
#include "sim/edit_sessions.h"
#include "sim/input_scopes.h"
#include "sim/sink_list.h"
#include "sim/text_store.h"
#include "sim/undo_step.h"
#include "sim/views.h"
#include "tip/tsf/composition.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

using com::GUID;
using tsf::TF_SELECTION;
using tsf::TF_SELECTIONSTYLE;
using tsf::TF_STATUS;
using tsf::ULONG;

struct Selection {
  Anchors anchors;
  TF_SELECTIONSTYLE style;
};

class SimContext final
    : public ComObject<tsf::ITfContext, tsf::ITfSource, tsf::ITfInsertAtSelection, tsf::ITfContextComposition> {
 public:
  // Made by a document manager (SimDocumentMgr::create_context), which it keeps.
  static ComPtr<SimContext> create(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
                                   std::shared_ptr<SinkCookies> cookies, std::u16string text);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  HRESULT RequestEditSession(TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                             HRESULT* result) override;
  // From the selection at index (TF_DEFAULT_SELECTION: the first) as many as count asks for and
  // there are; an index past the last is E_INVALIDARG. A read cookie.
  HRESULT GetSelection(TfEditCookie cookie, ULONG index, ULONG count, TF_SELECTION* selections,
                       ULONG* fetched) override;
  // One selection, a range of this context, which replaces all; a write cookie.
  HRESULT SetSelection(TfEditCookie cookie, ULONG count, const TF_SELECTION* selections) override;
  HRESULT GetStart(TfEditCookie cookie, tsf::ITfRange** start) override;
  HRESULT GetEnd(TfEditCookie cookie, tsf::ITfRange** end) override;
  // The context's one view, the same object every time (or the scripted failure and null).
  HRESULT GetActiveView(tsf::ITfContextView** view) override;
  HRESULT GetStatus(TF_STATUS* status) override;
  // GUID_PROP_ATTRIBUTE: a new property object over the context's attributes each time; every
  // other property: E_INVALIDARG and null.
  HRESULT GetProperty(const GUID& guid, tsf::ITfProperty** property) override;
  // GUID_PROP_INPUTSCOPE once the application declared input scopes; null (and S_OK) before,
  // and for every other property.
  HRESULT GetAppProperty(const GUID& guid, tsf::ITfReadOnlyProperty** property) override;
  HRESULT GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) override;
  // ITfSource: ITfTextLayoutSink and ITfTextEditSink (unless refused).
  HRESULT AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) override;
  HRESULT UnadviseSink(DWORD cookie) override;
  // ITfInsertAtSelection, over the first selection. TF_IAS_QUERYONLY (a read cookie): the
  // selection's range, the text not looked at. Otherwise (a write cookie) the text replaces the
  // selected text, the selection becomes a caret after it and the range holds it (none asked for
  // with TF_IAS_NOQUERY). Both flags, unknown bits, a negative length: E_INVALIDARG.
  HRESULT InsertTextAtSelection(TfEditCookie cookie, DWORD flags, const char16_t* text, tsf::LONG length,
                                tsf::ITfRange** range) override;
  // ITfContextComposition: a write cookie and a range of this context; the new composition over
  // the range's text holds the sink (which may be null) until it ends. The scripted answer
  // instead, after the checks.
  HRESULT StartComposition(TfEditCookie cookie, tsf::ITfRange* range, tsf::ITfCompositionSink* sink,
                           tsf::ITfComposition** composition) override;

  // What the application shows.
  const std::u16string& text() const { return store_.text(); }
  // The first selection.
  Selection selection() const { return {selection_.get(), selection_style_}; }
  std::vector<Selection> selections() const;
  // The application's own doing: one selection (clamped to the text) or several (the first with
  // style, the others with the default one; none is ignored), an edit of its text (which ranges,
  // selections and input scope declarations follow), its status flags.
  void set_selection(std::size_t start, std::size_t end, TF_SELECTIONSTYLE style = {});
  void set_selections(const std::vector<Anchors>& selections, TF_SELECTIONSTYLE style = {});
  void replace_text(std::size_t from, std::size_t to, std::u16string_view with) { store_.replace(from, to, with); }
  void set_status(const TF_STATUS& status) { status_ = status; }
  const TF_STATUS& status() const { return status_; }

  // The application's one level of undo: the step of its last edit that changed the text, which a
  // later one replaces (none keeps the step there is); taking it leaves nothing to undo.
  void remember_undo_step(std::optional<UndoStep> step) {
    if (step) undo_step_ = std::move(step);
  }
  std::optional<UndoStep> take_undo_step() { return std::exchange(undo_step_, std::nullopt); }

  // Input scopes: [start, end) takes scopes (the newest declaration holding a range wins).
  void set_input_scopes(std::size_t start, std::size_t end, std::vector<tsf::InputScope> scopes) {
    input_scopes_.declare(start, end, std::move(scopes));
  }
  InputScopeTable& input_scopes() { return input_scopes_; }

  // The view and its layout. Creating, changing and destroying the layout calls OnLayoutChange
  // on every advised layout sink with TF_LC_CREATE, TF_LC_CHANGE or TF_LC_DESTROY and the view,
  // and says how many were called; after destroy_layout GetTextExt answers TF_E_NOLAYOUT again.
  SimContextView& view() { return *view_; }
  std::size_t create_layout(const BoxLayout& layout);
  std::size_t change_layout(const BoxLayout& layout);
  std::size_t destroy_layout();
  // GetActiveView fails with status (null view) until cleared with none.
  void fail_get_active_view(std::optional<HRESULT> status) { active_view_failure_ = status; }
  SinkList& layout_sinks() { return layout_sinks_; }
  SinkList& text_edit_sinks() { return text_edit_sinks_; }
  // Lets go of the advised sinks and of the live compositions (their owners untold), as the host
  // does when it goes.
  void release_sinks();

  // The end of an edit. begin_edit forgets what was changed before and notes the selections;
  // end_edit then calls OnEndEdit on every advised text edit sink, in a read session of the host
  // for the call, when the text or a selection (its position or style) differs; how many sinks
  // were called. notify_end_edit tells them of outcome whatever happened, and
  // notify_end_edit_without_record calls them with a null record.
  void begin_edit();
  std::size_t end_edit();
  std::size_t notify_end_edit(EditOutcome outcome);
  std::size_t notify_end_edit_without_record();
  // The records' GetSelectionStatus / GetTextAndPropertyUpdates fail with status (of records
  // handed out already too), and AdviseSink for ITfTextEditSink does, until cleared with none.
  void fail_selection_status(std::optional<HRESULT> status) { record_script_.selection_status_failure = status; }
  void fail_text_updates(std::optional<HRESULT> status) { record_script_.text_updates_failure = status; }
  void refuse_text_edit_sink(std::optional<HRESULT> status) { text_edit_sink_refusal_ = status; }
  const EditRecordScript& edit_record_script() const { return record_script_; }

  // The display attributes over the text (GUID_PROP_ATTRIBUTE).
  AttributeTable& attributes() { return attributes_; }
  const AttributeTable& attributes() const { return attributes_; }

  // The live compositions, oldest first.
  const std::vector<ComPtr<SimComposition>>& compositions() const { return compositions_; }
  // The application or another text service ends the composition at index (false: none there),
  // or every live one (how many): OnCompositionTerminated on its owner in a write session the
  // host runs for it, then the composition is over.
  bool terminate_composition(std::size_t index);
  std::size_t terminate_all_compositions();
  // StartComposition answers status with no composition until cleared with none; ShiftStart of
  // every composition of the context fails with status until cleared.
  void script_start_composition(std::optional<HRESULT> status) { composition_script_.start_answer = status; }
  void fail_composition_shift_start(std::optional<HRESULT> status) {
    composition_script_.shift_start_failure = status;
  }
  const CompositionScript& composition_script() const { return composition_script_; }
  // The application acting inside a text service's session: at once after each write through a
  // range, or when the text service asks where an insertion would go (before it writes).
  void on_range_write(std::function<void()> reaction) { on_range_write_ = std::move(reaction); }
  void on_insertion_query(std::function<void()> reaction) { on_insertion_query_ = std::move(reaction); }
  // The application acting as a session reads the selection (GetSelection, once the lock is checked).
  void on_selection_read(std::function<void()> reaction) { on_selection_read_ = std::move(reaction); }
  void range_written() const {
    if (on_range_write_) on_range_write_();
  }
  // Absent: QueryInterface for it gives E_NOINTERFACE.
  void set_insert_at_selection_present(bool present) { insert_at_selection_present_ = present; }
  void set_context_composition_present(bool present) { context_composition_present_ = present; }
  // For a composition that ends.
  void forget_composition(const SimComposition& composition);

  // For the ranges and the document manager.
  TextStore& store() { return store_; }
  HRESULT check(TfEditCookie cookie, LockMode needed) const { return sessions_->check(cookie, *this, needed); }
  tsf::ITfDocumentMgr* document() const { return document_.get(); }
  bool on_stack() const { return on_stack_; }
  void set_on_stack(bool on_stack) { on_stack_ = on_stack; }

 private:
  SimContext(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
             std::shared_ptr<SinkCookies> cookies, std::u16string text);
  ~SimContext() override;
  HRESULT give_range(TfEditCookie cookie, std::size_t at, tsf::ITfRange** range);
  std::size_t notify_layout(tsf::TfLayoutCode code);
  std::size_t call_text_edit_sinks(tsf::ITfEditRecord* record);
  // Terminates composition as terminate_composition says.
  void terminate(SimComposition& composition);

  ComPtr<tsf::ITfDocumentMgr> document_;
  std::shared_ptr<EditSessions> sessions_;
  TextStore store_;
  TrackedAnchors selection_;
  TF_SELECTIONSTYLE selection_style_;
  std::vector<std::unique_ptr<TrackedAnchors>> more_selections_;  // after the first
  TF_STATUS status_;
  // Its anchors are the store's: it goes before the store does.
  std::optional<UndoStep> undo_step_;
  bool on_stack_ = false;
  InputScopeTable input_scopes_;
  ComPtr<SimContextView> view_;
  std::optional<HRESULT> active_view_failure_;
  SinkList layout_sinks_;
  SinkList text_edit_sinks_;
  std::optional<HRESULT> text_edit_sink_refusal_;
  EditRecordScript record_script_;
  std::vector<Selection> selections_before_edit_;
  AttributeTable attributes_;
  // Each holds the context: the list empties before the context can go.
  std::vector<ComPtr<SimComposition>> compositions_;
  CompositionScript composition_script_;
  std::function<void()> on_range_write_;
  std::function<void()> on_insertion_query_;
  std::function<void()> on_selection_read_;
  bool insert_at_selection_present_ = true;
  bool context_composition_present_ = true;
};

}  // namespace tavn::sim

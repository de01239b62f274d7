// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simulated host: the framework and the application of one application thread, for the
// tests and tavn-tip-sim. It makes the thread manager, registers the category and profile
// managers' class objects while it lives, makes document managers and contexts with their
// windows, moves the focus, runs edit sessions, edits as the application, presses keys through
// the framework's key flow, pumps the thread's messages, and loads, activates and unloads a text
// service.
// One host at a time per process: the class objects it registers are the process's.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/categories.h"
#include "sim/class_objects.h"
#include "sim/contexts.h"
#include "sim/document_commands.h"
#include "sim/document_windows.h"
#include "sim/documents.h"
#include "sim/edit_records.h"
#include "sim/edit_sessions.h"
#include "sim/key_offers.h"
#include "sim/module_loader.h"
#include "sim/profiles.h"
#include "sim/pump.h"
#include "sim/thread_manager.h"
#include "tip/tsf/text_input_processor.h"

namespace tavn::sim {

struct TextServiceLoad {
  CLSID clsid = kTavnTipClsid;
  DWORD activate_flags = 0;  // ActivateEx's flags, e.g. TF_TMAE_SECUREMODE
};

// A character type_keys has no key for, and where it is in what was to be typed.
struct UntypableCharacter {
  std::size_t index = 0;
  char character = 0;
};

struct UnloadReport {
  bool was_active = false;
  HRESULT deactivated = com::S_OK;  // Deactivate's result
  bool module_closed = false;
  // DllCanUnloadNow did not give S_OK: the module stays loaded (the host tries again when it goes).
  bool module_kept_loaded = false;
};

class SimHost {
 public:
  SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;
  // Destroys the document windows, unloads the text service, drops queued sessions, pops every
  // document silently (its contexts' sinks released first) and lets go of every sink before the
  // class objects are revoked and a kept module is closed if it now can be. A foreign foreground
  // the host set goes too.
  ~SimHost();

  // The framework.
  tsf::ITfThreadMgr* thread_mgr() const { return thread_manager_.get(); }
  ThreadManager& thread_manager() const { return *thread_manager_; }
  // The UI element manager: the elements begun, and whether the application draws candidate lists.
  UiElements& ui_elements() const { return thread_manager_->ui_elements(); }
  // The language bar: the items text services added, and the user clicking and reading them.
  LangBarItems& langbar() const { return thread_manager_->langbar(); }
  Compartment& open_close_compartment() const;
  EditSessions& edit_sessions() const { return *sessions_; }
  GuidAtoms& guid_atoms() const { return *atoms_; }
  void set_active_profile(const TF_INPUTPROCESSORPROFILE& profile) { active_profile_->keyboard = profile; }
  void clear_active_profile() { active_profile_->keyboard.reset(); }
  // Absent: the class object is not registered, so CoCreateInstance gives REGDB_E_CLASSNOTREG.
  void set_category_mgr_present(bool present);
  void set_profile_mgr_present(bool present);
  // Where the sink cookies go on, for the test of their wrap-around.
  void set_next_sink_cookie(DWORD cookie) { cookies_->set_next(cookie); }

  // The application.
  ComPtr<SimDocumentMgr> create_document_mgr();
  // A new document manager with one context over text pushed, shown in a new window of the
  // class window names, and the focus on it (focus_document).
  ComPtr<SimContext> focus_new_document(std::u16string text, DocumentWindow window = {});
  // The same, left without the focus: a document the application opens behind the focused one.
  ComPtr<SimContext> new_document(std::u16string text, DocumentWindow window = {});
  // The focus moves to the context's document manager: its window takes the foreground and the
  // keyboard focus (while the thread has the focus), then OnSetFocus(it, the one before) to every
  // thread manager event sink, also when it had the focus already. How many sinks were called.
  std::size_t focus_document(SimContext& context);
  // The focus moves to no document: OnSetFocus(null, the one before); the windows stay as they are.
  std::size_t focus_no_document();
  // The window of the context's document; a null handle when it has none or it was destroyed.
  WindowHandle document_window(const SimContext& context) const;
  // DestroyWindow on it (false when there is none): its messages run through every subclass.
  bool destroy_document_window(const SimContext& context);
  // Another program takes the foreground (losing) or gives it back to the focused document's
  // window (gaining); then the thread focus flag, then OnKillThreadFocus / OnSetThreadFocus to
  // every thread focus sink, and last OnSetFocus(focused) to the key sink keys go to. How many
  // thread focus sinks were called; none (and no key sink told) when the thread's focus is as asked.
  std::size_t set_thread_focus(bool focused);
  // Without the framework: key messages go straight to the application's accelerator table, then
  // to TranslateMessage and the window.
  PumpResult pump();

  // The user at the keyboard. Each call injects the key (key_stroke, with the US layout's scan
  // code when scan is 0) and runs the key pump until the queue is empty: every key message taken
  // is offered to the key event sink (the foreground one, else the only one) with the focused
  // document's top context (null when none), and unless the sink ate it goes on to the
  // application's accelerator table, then to TranslateMessage and the window. The offers of the
  // call, in order; key_offers() keeps them all.
  std::vector<KeyOffer> press(KeyStroke key);
  std::vector<KeyOffer> release(KeyStroke key);
  // Press then release.
  std::vector<KeyOffer> stroke(KeyStroke key);
  // Each printable ASCII character as a stroke of its US key, Shift held around the ones typed
  // with Shift (uppercase letters, shifted digits and marks). Nothing is typed when a character
  // has no key: the first such one.
  std::expected<std::vector<KeyOffer>, UntypableCharacter> type_keys(std::string_view letters);
  const std::vector<KeyOffer>& key_offers() const { return key_offers_; }
  void clear_key_offers() { key_offers_.clear(); }

  // OnEndEdit to the context's text edit sinks without an edit: a record of changes (the text
  // changed: one range over the whole text), or a null record. How many sinks were called.
  std::size_t notify_end_edit(SimContext& context, EditChanges changes);
  std::size_t notify_end_edit_without_record(SimContext& context);
  // The application's own edits, each told to the context's text edit sinks when it ends (how
  // many were called). Typing and pasting replace the first selection by text, the caret after
  // it; delete_forward deletes the selection, or the unit after an empty one; select_all and
  // set_caret move the selection only. None may run inside a session: that aborts the test program.
  std::size_t application_type(SimContext& context, std::u16string_view text);
  std::size_t application_paste(SimContext& context, std::u16string_view text);
  std::size_t application_delete_forward(SimContext& context);
  std::size_t application_select_all(SimContext& context);
  std::size_t application_set_caret(SimContext& context, std::size_t position);
  // A transitory context's text taken out once no composition is live, as the framework's bridge
  // hands an application without a text store its result string: the context is left empty with
  // the caret at its start, one edit told to the sinks. The text taken; empty when nothing was.
  std::u16string application_take_result(SimContext& context);

  // How the document windows run their commands (sim/document_commands.h). Copying first
  // terminates every live composition of the context, as an application that ends the text
  // service's composition before it copies.
  void set_copy_ends_compositions(bool ends) { copy_ends_compositions_ = ends; }
  // While set, each command first makes this change elsewhere in the document, an application
  // edit of its own that is never undone.
  void set_command_side_edit(std::optional<SideEdit> edit) { command_side_edit_ = edit; }

  // The text service. A module by path or through its registration: DllGetClassObject,
  // IClassFactory::CreateInstance (ITfTextInputProcessorEx), ActivateEx with the host's thread
  // manager and a new client id. On a failure after the module opened, what was made is
  // released and the module closed if it can be.
  std::expected<void, LoadError> load_text_service(const std::filesystem::path& module,
                                                   const TextServiceLoad& load = {});
  std::expected<void, LoadError> load_registered_text_service(const TextServiceLoad& load = {});
  // An object of this process (the module's code linked into the test): ActivateEx as above.
  std::expected<void, LoadError> activate_text_service(tsf::ITfTextInputProcessorEx* service, DWORD flags);
  // Deactivate and Release, then the module closes if DllCanUnloadNow gives S_OK.
  UnloadReport unload_text_service();

  tsf::ITfTextInputProcessorEx* text_service() const { return text_service_.get(); }
  // The context as one line (sim/document_line.h), its display attributes described through the
  // category manager's atoms and the active text service's ITfDisplayAttributeProvider.
  // Inside a window's own text: between the text before and after its caret.
  std::string render_document(const SimContext& context, std::string_view before = {},
                              std::string_view after = {}) const;
  // The client id of the active text service; TF_CLIENTID_NULL when none is active.
  TfClientId client_id() const { return client_id_; }
  bool module_loaded() const { return module_.has_value(); }
  std::size_t modules_kept_loaded() const { return kept_modules_.size(); }

 private:
  // Moves the focus as focus_document says.
  std::size_t move_focus_to(SimDocumentMgr* document);
  // Whether an edit that changed the text becomes the one the undo command undoes.
  enum class Undoable : bool { No, Yes };
  // One edit of the application: edit between the context's begin_edit and end_edit.
  template <class Edit>
  std::size_t application_edit(SimContext& context, const char* action, const Edit& edit,
                               Undoable undoable = Undoable::Yes);
  // The application may not act while a session runs; a test that makes it is wrong.
  void refuse_inside_session(const char* action) const;
  // Backspace in the document: the selection goes, or the unit before an empty one.
  std::size_t application_delete_back(SimContext& context);
  // The undo command: the context's undo step undone (sim/undo_step.h); nothing when there is none.
  std::size_t application_undo(SimContext& context);
  // A command's change elsewhere in the document.
  std::size_t application_side_edit(SimContext& context, SideEdit edit);
  // What the application does with a message of the window it made for document: the characters
  // typed go into its top context, Backspace and Delete delete, the arrows and Home/End move the
  // caret, and its commands run.
  std::optional<std::intptr_t> document_window_message(SimDocumentMgr& document, std::uint32_t message,
                                                       std::uintptr_t wparam);
  // WM_COMMAND in a document window of context: a command of sim/document_commands.h run (with
  // the side edit first when one is set); none for another id.
  std::optional<std::intptr_t> document_command(SimContext& context, WindowHandle window, std::uint16_t command);
  // The copy and paste commands, through the clipboard opened with window as its owner.
  void copy_selection(SimContext& context, WindowHandle window);
  void paste_clipboard(SimContext& context, WindowHandle window);
  // TranslateAccelerator with the application's table: the command of a key message for one of
  // the sim's own document windows (none for anything else), and the sending of it.
  std::optional<std::uint16_t> accelerator_for(const WindowMessage& message) const;
  void send_accelerator_command(WindowHandle window, std::uint16_t command);
  // Injects the key and runs the key pump; the offers made meanwhile.
  std::vector<KeyOffer> inject_key(KeyStroke key, bool down);
  // The key pump's gate: the offer recorded (and an accelerator's command sent); true when the key
  // goes on to the window.
  // The press of a preserved combination goes to its holder's OnPreservedKey first.
  KeyOffer offer_preserved_key(tsf::ITfContext* context, const WindowMessage& message);
  bool offer_to_key_sink(const WindowMessage& message);
  // Ends a foreign foreground set_thread_focus(false) set, when it is still the one.
  void give_back_foreground();

  std::shared_ptr<SinkCookies> cookies_;
  std::shared_ptr<EditSessions> sessions_;
  std::shared_ptr<GuidAtoms> atoms_;
  std::shared_ptr<ActiveProfile> active_profile_;
  ComPtr<ThreadManager> thread_manager_;
  std::shared_ptr<StackListener> stack_listener_;
  std::optional<ClassRegistration> category_class_;
  std::optional<ClassRegistration> profiles_class_;
  std::vector<ComPtr<SimDocumentMgr>> documents_;
  DocumentWindows windows_;
  std::vector<KeyOffer> key_offers_;
  bool copy_ends_compositions_ = false;
  std::optional<SideEdit> command_side_edit_;

  std::optional<TextServiceModule> module_;
  std::vector<TextServiceModule> kept_modules_;
  ComPtr<tsf::ITfTextInputProcessorEx> text_service_;
  TfClientId client_id_ = tsf::TF_CLIENTID_NULL;
  TfClientId next_client_id_ = 1;
};

}  // namespace tavn::sim

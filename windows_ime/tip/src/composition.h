// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's one composition in the focused document: the range that holds the composing
// text, underlined with the composing attribute, and the writes the service's answers make into
// the document: set the composing text, commit (with deletions before it and the caret inside
// it), commit and go on composing in one write, end, and take a voice text back. Every write runs
// under a guard, so a write overtaken by a focus change or a reconnection is abandoned, or ends the
// composition, rather than leaving it over text the application changed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "edit_guard.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/composition.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

class CTextService;

class Composition {
 public:
  // All but EndAsync run inside an edit session with a write cookie.
  explicit Composition(CTextService* service) : service_(service) {}

  com::HRESULT Start(tsf::ITfContext* context, tsf::TfEditCookie cookie);
  com::HRESULT StartOnRange(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range);
  // An empty text ends the composition; a capture names the voice input the text comes from.
  com::HRESULT SetText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                       std::uint64_t capture);
  // range_out gets the range that holds the committed text; committed turns true once it is written.
  com::HRESULT Commit(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                      std::uint32_t delete_before, std::uint32_t caret_back, com::ComPtr<tsf::ITfRange>* range_out,
                      bool* committed);
  // Without a composition, over the selection; service may be none.
  static com::HRESULT CommitText(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view text,
                                 std::uint32_t delete_before, std::uint32_t caret_back,
                                 com::ComPtr<tsf::ITfRange>* range_out, bool* committed, CTextService* service,
                                 EditGuardList& guards);
  com::HRESULT CommitAndCompose(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string_view commit_text,
                                std::u16string_view composing_text, std::uint32_t delete_before,
                                com::ComPtr<tsf::ITfRange>* range_out, bool* committed);
  com::HRESULT End(tsf::ITfContext* context, tsf::TfEditCookie cookie);
  // In a session of its own; TF_S_ASYNC when the framework queued it.
  com::HRESULT EndAsync(tsf::TfClientId client_id);
  com::HRESULT CancelVoice(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::uint64_t capture);
  // Lets go of the composition without ending it; false when composition is given and is not ours.
  bool Forget(tsf::ITfComposition* composition = nullptr);
  com::HRESULT GetRange(com::ComPtr<tsf::ITfRange>& range_out) const;

  bool active() const { return static_cast<bool>(composition_); }
  std::uint64_t capture() const { return capture_; }
  const std::u16string& text() const { return text_; }
  EditGuardList& guards() { return guards_; }

 private:
  com::HRESULT Finish(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfComposition* composition);
  // A write that still holds under a pending shortcut is what that shortcut compares against.
  static void HandOnSnapshot(CTextService* service, const EditGuard& guard, bool holds);
  void SetAttribute(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range) const;

  EditGuardList guards_;
  CTextService* service_;
  com::ComPtr<tsf::ITfComposition> composition_;
  std::uint64_t capture_ = 0;
  std::u16string text_;
};

// Clears the composing attribute over the range; failures are of no consequence.
void ClearAttribute(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range);

// The caret after the range, or caret_back units before its end, while check holds; best effort.
using WriteCheck = std::function<bool()>;
void CaretToEnd(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range, const WriteCheck& check);
void PlaceCaret(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range, std::uint32_t caret_back,
                const WriteCheck& check);

}  // namespace tavn::tip

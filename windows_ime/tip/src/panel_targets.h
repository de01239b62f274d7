// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a panel's result must land: the service's emoji, translation and screen-capture panels
// answer later, perhaps after the application lost the focus to them, and their result is
// written back only where the user was typing when the panel opened, and only there.
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "native_selection.h"
#include "scintilla_watch.h"

#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"
#include "tip/tsf/sinks.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::tip {

enum class EmojiTargetState : std::uint32_t { Waiting = 0, Received = 1, Writing = 2 };

struct EmojiTarget {
  com::ComPtr<tsf::ITfContext> context;
  std::uint64_t window = 0;
  std::uint64_t capture = 0;
  std::uint64_t epoch = 0;
  EmojiTargetState state = EmojiTargetState::Waiting;
  std::u16string text;
  std::uint32_t caret_back = 0;
};

struct TranslationTarget;

// Watches the context's edits while the translation panel is open: any selection or text change
// that is not the text service's own invalidates the target and cancels the panel.
class TranslationEditObserver final : public tsf::ITfTextEditSink {
 public:
  using Changed = std::function<void(TranslationTarget&, const char* what)>;
  TranslationEditObserver(TranslationTarget* target, std::function<bool()> own_write, Changed changed);
  TranslationEditObserver(const TranslationEditObserver&) = delete;
  TranslationEditObserver& operator=(const TranslationEditObserver&) = delete;

  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;
  com::HRESULT OnEndEdit(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfEditRecord* record) override;

  // The target goes before the observer may: it is not referenced.
  void Detach() { target_ = nullptr; }

 private:
  ~TranslationEditObserver() = default;
  std::atomic<com::ULONG> references_{1};
  TranslationTarget* target_;
  std::function<bool()> own_write_;
  Changed changed_;
};

struct TranslationTarget {
  TranslationTarget() = default;
  TranslationTarget(const TranslationTarget&) = delete;
  TranslationTarget& operator=(const TranslationTarget&) = delete;
  // Unadvises the observer and lets go of what the target holds.
  ~TranslationTarget();

  com::ComPtr<tsf::ITfContext> context;
  com::ComPtr<tsf::ITfRange> range;
  com::ComPtr<tsf::ITfSource> source;
  com::ComPtr<TranslationEditObserver> observer;
  tsf::DWORD observer_cookie = tsf::TF_INVALID_COOKIE;
  tsf::TF_SELECTIONSTYLE style{};
  std::uint64_t window = 0;
  std::uint64_t capture = 0;
  std::uint64_t epoch = 0;
  std::u16string document;
  std::u16string selected;
  bool ocr = false;
  bool replace_selection = false;
  bool valid = true;
  bool result_received = false;
  std::u16string result;
  // A Scintilla editor's own selection, and the watch on it while the panel is open.
  std::optional<NativeSelection> native_selection;
  std::shared_ptr<NativeSelectionWatch> watch;
};

}  // namespace tavn::tip

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window messages and notifications of the Scintilla editing component that the text service
// speaks, with the numbers the component gives them, and the records they point to. Positions are
// byte offsets into the document. Only what the text service uses, and the simulated editor the
// tests run answers.
#include <cstdint>

namespace tavn::scintilla {

inline constexpr char kClassName[] = "Scintilla";

// Messages, in the component's numbering.
inline constexpr std::uint32_t kSciGetLength = 2006;
inline constexpr std::uint32_t kSciGetCurrentPos = 2008;
inline constexpr std::uint32_t kSciGetAnchor = 2009;
inline constexpr std::uint32_t kSciSetAnchor = 2026;
inline constexpr std::uint32_t kSciSetCodePage = 2037;
inline constexpr std::uint32_t kSciGetTextRangeFull = 2039;  // lParam: TextRangeFull*
inline constexpr std::uint32_t kSciGetCodePage = 2137;
inline constexpr std::uint32_t kSciGetReadOnly = 2140;
inline constexpr std::uint32_t kSciSetCurrentPos = 2141;
inline constexpr std::uint32_t kSciSetSelectionStart = 2142;
inline constexpr std::uint32_t kSciSetSelectionEnd = 2144;
inline constexpr std::uint32_t kSciSetSel = 2160;  // wParam anchor, lParam caret
inline constexpr std::uint32_t kSciReplaceSel = 2170;  // lParam: zero-terminated bytes
inline constexpr std::uint32_t kSciSetReadOnly = 2171;
inline constexpr std::uint32_t kSciGetDocPointer = 2357;
inline constexpr std::uint32_t kSciSetDocPointer = 2358;  // lParam: the document, 0 for a new one
inline constexpr std::uint32_t kSciPositionBefore = 2417;
inline constexpr std::uint32_t kSciSetSelectionMode = 2422;
inline constexpr std::uint32_t kSciGetSelectionMode = 2423;
inline constexpr std::uint32_t kSciSetEmptySelection = 2556;
inline constexpr std::uint32_t kSciGetSelections = 2570;
inline constexpr std::uint32_t kSciGetMainSelection = 2575;
inline constexpr std::uint32_t kSciGetSelectionNCaretVirtualSpace = 2581;  // wParam: selection index
inline constexpr std::uint32_t kSciGetSelectionNAnchorVirtualSpace = 2583;
inline constexpr std::uint32_t kSciGetImeInteraction = 2678;
inline constexpr std::uint32_t kSciSetImeInteraction = 2679;

inline constexpr std::int64_t kCodePageUtf8 = 65001;
inline constexpr std::int64_t kSelectionStream = 0;
inline constexpr std::int64_t kSelectionRectangle = 1;
inline constexpr std::int64_t kImeWindowed = 0;
inline constexpr std::int64_t kImeInline = 1;

// SCI_GETTEXTRANGEFULL's range: the bytes [start, end) are copied to text with a zero after them;
// an end of -1 is the document's end.
struct TextRangeFull {
  std::int64_t start = 0;
  std::int64_t end = 0;
  char* text = nullptr;
};

// Notifications, sent to the editor's parent as WM_NOTIFY with lParam pointing to a Notification.
inline constexpr std::uint32_t kScnUpdateUi = 2007;
inline constexpr std::uint32_t kScnModified = 2008;

// SCN_MODIFIED's modification type bits.
inline constexpr std::int32_t kModInsertText = 0x1;
inline constexpr std::int32_t kModDeleteText = 0x2;
inline constexpr std::int32_t kPerformedUser = 0x10;
inline constexpr std::int32_t kModBeforeInsert = 0x400;
inline constexpr std::int32_t kModBeforeDelete = 0x800;

// SCN_UPDATEUI's updated bits.
inline constexpr std::int32_t kUpdateContent = 0x1;
inline constexpr std::int32_t kUpdateSelection = 0x2;

// WM_NOTIFY's common header (NMHDR): the sender, its control id and the notification's code.
struct NotifyHeader {
  std::uint64_t from = 0;
  std::uintptr_t id_from = 0;
  std::uint32_t code = 0;
};

struct Notification {
  NotifyHeader header;
  std::int64_t position = 0;  // SCN_MODIFIED: where the change is
  std::int32_t modification_type = 0;
  std::int64_t length = 0;  // SCN_MODIFIED: the bytes inserted or deleted
  std::int32_t updated = 0;  // SCN_UPDATEUI
};

}  // namespace tavn::scintilla

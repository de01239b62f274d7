// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Scintilla editor's window messages as the native editor bridge sends them (SendMessageW to
// a window of the calling thread, so a direct call), and the notifications it reads from the
// editor's parent. The numbers are in tip/scintilla/scintilla_messages.h.
#include <cstdint>
#include <string>

namespace tavn::tip {

// A message with number arguments; the editor's answer, 0 for a window that is gone.
std::int64_t scintilla_call(std::uint64_t window, std::uint32_t message, std::uint64_t wparam = 0,
                            std::int64_t lparam = 0);
// SCI_GETTEXTRANGEFULL of [start, end): the bytes that came back (at most end - start) and the
// count the editor answered, -1 for a range that cannot be asked for.
std::int64_t scintilla_text_range(std::uint64_t window, std::int64_t start, std::int64_t end, std::string& bytes);
// SCI_REPLACESEL with the bytes, zero-terminated.
void scintilla_replace_selection(std::uint64_t window, const std::string& bytes);

// What a WM_NOTIFY tells: its sender (NMHDR's hwndFrom), its code and, for SCN_MODIFIED, the
// modification type. Zero for a null lParam.
struct ScintillaNotice {
  std::uint64_t from = 0;
  std::uint32_t code = 0;
  std::int32_t modification_type = 0;
};
ScintillaNotice scintilla_notice(std::intptr_t lparam);

}  // namespace tavn::tip

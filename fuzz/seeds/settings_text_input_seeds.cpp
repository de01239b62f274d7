// SPDX-License-Identifier: Apache-2.0
// The settings text-input target reads its bytes twice: as an edit's UTF-16 text (little-endian)
// and as a path list cut at NULs and line breaks. Texts are written as UTF-16, lists as bytes.
#include <string>
#include <string_view>

#include "seeds/seed_registry.h"

namespace {

// Builds texts as UTF-16 bytes, low byte first, and path lists as lines joined with a newline.
// utf16 copies units without checking them, and cases it cannot express, such as a lone surrogate
// or an odd byte count, are made by adding raw bytes.
std::string utf16(std::u16string_view text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string paths(std::initializer_list<std::string_view> list) {
  std::string bytes;
  for (const std::string_view path : list) {
    // The test is on the bytes so far, not on the position. An empty entry in the middle gives an
    // empty line, as in relative, but an empty first entry would leave no break behind.
    if (!bytes.empty()) bytes += '\n';
    bytes += path;
  }
  return bytes;
}

}  // namespace

TAVN_FUZZ_SEEDS(settings_text_input) {
  // Literals with a NUL in them need their length stated, or the string would end there: nul_cut
  // is 8 + 1 + 8 = 17 bytes. F5 with x added is 5 bytes, two units and a half.
  return {
      {"empty", ""},
      {"ctrl_plus", utf16(u"Ctrl+")},
      {"alt_f4", utf16(u"Alt+F4")},
      {"f5", utf16(u"F5")},
      {"hello", utf16(u"hello")},
      {"ctrl_shift_k", utf16(u"Ctrl+Shift+K")},
      {"blanks_around", utf16(u"  Ctrl + Alt + Q \t")},
      {"win_x", utf16(u"Win+X")},
      {"another_actions", utf16(u"Ctrl+Shift+E")},
      {"current_combination", utf16(u"Ctrl+Shift+D")},
      {"off", utf16(u"off")},
      {"named_key", utf16(u"Ctrl+PageUp")},
      {"hex_key", utf16(u"Ctrl+VK7B")},
      {"cr_lf", utf16(u"abc\r\nd\r\n")},
      {"phone", utf16(u"13800138000")},
      {"code", utf16(u"123456")},
      {"chinese", utf16(u"\u4F60\u597D")},
      {"pair", utf16(u"\U0001F600")},
      {"lone_high", utf16(u"Ctrl+") + std::string("\x3D\xD8", 2)},
      {"lone_low", std::string("\x00\xDC", 2) + utf16(u"K")},
      {"odd_length", utf16(u"F5") + "x"},
      {"pictures", paths({"/p/one.png", "/p/two.jpg", "/p/three.bmp"})},
      {"upper_jpeg", paths({"/p/A.JPEG"})},
      {"pdf_first", paths({"/p/doc.Pdf", "/p/b.png"})},
      {"unreadable_names", paths({"/p/a.txt", "/p/.png", "/p/x.", "/p/..", "/p/\xff\xfe.png"})},
      {"batch_list", paths({"/p/b.TIFF", "/p/a.pdf", "/p/c.gif"})},
      {"relative", paths({"a.png", "", "/q/"})},
      {"nul_cut", std::string("/p/a.pdf\0/p/b.txt", 17)},
  };
}

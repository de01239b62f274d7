// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <string>

#include "seeds/seed_registry.h"

namespace {

// The target's code page indices.
enum CodePage : std::uint8_t { kUtf8 = 0, kCp1252 = 3, kCp936 = 4, kCp932 = 5, kAnsi = 9, kUnknown = 12 };
// Each flag has its own bit, so they can be combined in one byte; the seeds below set at most one
// at a time.
enum Flags : std::uint8_t { kTwoSelections = 1, kRectangular = 2, kReadOnly = 4, kInlineIme = 8, kVirtualSpace = 16 };

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Writes the low byte first on any machine. Units are copied unchecked, so a zero or a lone
// surrogate gets through unchanged.
std::string utf16le(const std::u16string& text) {
  std::string bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The header, the document and the text to write.
std::string input(CodePage page, int limit, std::uint8_t flags, std::uint16_t anchor, std::uint16_t caret,
                  const std::string& document, const std::u16string& text = u"好") {
  // Seven bytes: page, limit less one, flags, then anchor and caret with the low byte first. Limit
  // 64 is stored as 63, so one byte covers 1 to 256; position 256 becomes 00 01.
  std::string bytes{static_cast<char>(page),          static_cast<char>(limit - 1), static_cast<char>(flags),
                    static_cast<char>(anchor & 0xFF), static_cast<char>(anchor >> 8), static_cast<char>(caret & 0xFF),
                    static_cast<char>(caret >> 8)};
  // The two 0x1E bytes mark where the document ends, so a document should not contain that pair.
  // With an empty text they are the last bytes.
  return bytes + document + "\x1E\x1E" + utf16le(text);
}

}  // namespace

// The tests' editors: 70 characters, a pair cut at the limit, selections, refused editors, single-
// and double-byte pages, bytes that are no UTF-8, texts a page cannot hold, a zero and a lone
// surrogate to write.
TAVN_FUZZ_SEEDS(tip_scintilla_text) {
  const std::string seventy = repeated("字", 70);
  // Counted in UTF-16 this is 6 + 2 + 63 = 71 units. The last 64 units begin with the emoji's
  // second half, so a limit of 64 counted back from the end splits the pair.
  const std::string pair_cut = repeated("字", 6) + "😀" + repeated("字", 63);
  // Positions are byte offsets: 70 characters of three bytes put the end at 210. The cast keeps
  // the value only for documents below 65536 bytes.
  const auto end = [](const std::string& s) { return static_cast<std::uint16_t>(s.size()); };
  // Positions written as numbers are bytes too: 5 is the end of ab你, 256 the end of 64 four-byte
  // emoji, and 2 falls inside the three bytes of 你. zero-in-text states its length, as the string
  // would otherwise stop at the zero.
  return {
      {"short", input(kUtf8, 64, 0, 5, 5, "ab你")},
      {"seventy", input(kUtf8, 64, 0, end(seventy), end(seventy), seventy)},
      {"pair-cut", input(kUtf8, 64, 0, end(pair_cut), end(pair_cut), pair_cut)},
      {"pairs", input(kUtf8, 64, 0, 256, 256, repeated("😀", 64))},
      {"empty", input(kUtf8, 64, 0, 0, 0, "")},
      {"caret-inside", input(kUtf8, 64, 0, 2, 2, "abcdef")},
      {"caret-inside-character", input(kUtf8, 64, 0, 2, 2, "你")},
      {"selection", input(kUtf8, 64, 0, 1, 3, "abcdef", u"xy")},
      {"two-selections", input(kUtf8, 64, kTwoSelections, 2, 2, "abcdef")},
      {"not-utf8", input(kUtf8, 64, 0, 2, 2, "a\xFF")},
      {"cp1252", input(kCp1252, 64, 0, 0, 4, "caf\xE9", u"é€")},
      {"cp1252-cannot-hold", input(kCp1252, 64, 0, 1, 3, "1ab4", u"é好")},
      {"cp936", input(kCp936, 64, 0, 4, 4, "\xC4\xE3\xBA\xC3")},
      {"cp932-stray-lead", input(kCp932, 64, 0, 3, 3, "a\x81" "b")},
      {"ansi", input(kAnsi, 64, 0, 1, 1, "\xE9")},
      {"unknown-page", input(kUnknown, 64, 0, 3, 3, "abc")},
      {"read-only", input(kUtf8, 64, kReadOnly, 3, 3, "abc")},
      {"rectangular", input(kUtf8, 64, kRectangular, 3, 3, "abc")},
      {"inline-ime", input(kUtf8, 64, kInlineIme, 3, 3, "abc")},
      {"virtual-space", input(kUtf8, 64, kVirtualSpace, 3, 3, "abc")},
      {"small-limit", input(kUtf8, 2, 0, 9, 9, "你好吗")},
      {"zero-in-text", input(kUtf8, 64, 0, 3, 3, "abc", std::u16string(u"a\0b", 3))},
      {"lone-surrogate", input(kUtf8, 64, 0, 0, 3, "abc", std::u16string(1, char16_t{0xD800}))},
      {"empty-text", input(kUtf8, 64, 0, 0, 3, "abc", u"")},
  };
}

#include "session/typed_case.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>

#include <memory>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// The letter properties and full upper-casing of ICU's character database (no locale rules).
bool is_upper_letter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c < 0x110000 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE));
}

bool is_letter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c < 0x110000 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC));
}

std::string upper_full(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  // One character becomes at most three, each of up to four bytes.
  std::string out(text.size() * 3 + 4, '\0');
  status = U_ZERO_ERROR;
  const std::int32_t length = ucasemap_utf8ToUpper(map.get(), out.data(), static_cast<std::int32_t>(out.size()),
                                                   text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

std::string match_typed_case(Language language, std::string_view typed, std::string_view row) {
  if (language != Language::MnCyrl) return std::string(row);
  std::string_view rest = typed;
  if (rest.empty() || !is_upper_letter(take_code_point(rest))) return std::string(row);

  std::size_t letters = 0;
  bool all_upper = true;
  for (rest = typed; !rest.empty();) {
    const char32_t c = take_code_point(rest);
    if (c == kNoCodePoint || !is_letter(c)) continue;
    ++letters;
    all_upper = all_upper && is_upper_letter(c);
  }
  if (letters >= 2 && all_upper) return upper_full(row);
  if (row.empty()) return {};
  const std::size_t first = char_length_at(row);
  return upper_full(row.substr(0, first)) + std::string(row.substr(first));
}

}  // namespace tavn

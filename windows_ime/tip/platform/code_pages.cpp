// SPDX-License-Identifier: Apache-2.0
#include "platform/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace tavn::tip {
namespace {

constexpr std::uint32_t kAnsiCodePage = 0;
constexpr std::uint32_t kSystemAnsiPage = 1252;
constexpr char16_t kReplacement = 0xFFFD;

// glibc's name of the page; no transliteration suffix, so a character it cannot convert fails.
std::string iconv_name(std::uint32_t code_page) {
  if (code_page == kCodePageUtf8) return "UTF-8";
  return "CP" + std::to_string(code_page == kAnsiCodePage ? kSystemAnsiPage : code_page);
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) (void)iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  enum class Step { Done, Invalid, Failed };
  // Converts as much as it can, appending to out; stops at the first sequence it cannot take.
  Step run(const char*& in, std::size_t& in_left, std::string& out) {
    char buffer[256];
    while (in_left > 0) {
      char* at = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t done = iconv(cd_, const_cast<char**>(&in), &in_left, &at, &room);
      out.append(buffer, static_cast<std::size_t>(at - buffer));
      if (done != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      return errno == EILSEQ || errno == EINVAL ? Step::Invalid : Step::Failed;
    }
    char* at = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(cd_, nullptr, nullptr, &at, &room) == static_cast<std::size_t>(-1)) return Step::Failed;
    out.append(buffer, static_cast<std::size_t>(at - buffer));
    return Step::Done;
  }

 private:
  iconv_t cd_;
};

std::u16string utf16_of(const std::string& little_endian) {
  std::u16string text(little_endian.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(little_endian[2 * i]) |
                                    (static_cast<unsigned char>(little_endian[2 * i + 1]) << 8));
  }
  return text;
}

std::string little_endian_of(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::optional<std::u16string> multi_byte_to_wide(std::uint32_t code_page, std::string_view bytes, bool refuse_invalid) {
  Converter converter("UTF-16LE", iconv_name(code_page));
  if (!converter.ok()) return std::nullopt;
  std::string out;
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  for (;;) {
    const Converter::Step step = converter.run(in, left, out);
    if (step == Converter::Step::Done) return utf16_of(out);
    if (step == Converter::Step::Failed || refuse_invalid) return std::nullopt;
    out.append(little_endian_of(std::u16string(1, kReplacement)));
    ++in;
    --left;
  }
}

std::optional<std::string> wide_to_utf8_strict(std::u16string_view text) {
  Converter converter("UTF-8", "UTF-16LE");
  if (!converter.ok()) return std::nullopt;
  const std::string units = little_endian_of(text);
  std::string out;
  const char* in = units.data();
  std::size_t left = units.size();
  if (converter.run(in, left, out) != Converter::Step::Done) return std::nullopt;
  return out;
}

std::optional<NoBestFitBytes> wide_to_code_page_no_best_fit(std::uint32_t code_page, std::u16string_view text) {
  Converter converter(iconv_name(code_page), "UTF-16LE");
  if (!converter.ok()) return std::nullopt;
  const std::string units = little_endian_of(text);
  NoBestFitBytes result;
  const char* in = units.data();
  std::size_t left = units.size();
  for (;;) {
    const Converter::Step step = converter.run(in, left, result.bytes);
    if (step == Converter::Step::Done) return result;
    if (step == Converter::Step::Failed) return std::nullopt;
    // The default character stands for the whole character, both halves of a pair.
    result.bytes.push_back('?');
    result.used_default = true;
    const auto unit =
        static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
    const std::size_t skip = is_high_surrogate(unit) && left >= 4 ? 4 : 2;
    in += skip;
    left -= skip;
  }
}

}  // namespace tavn::tip

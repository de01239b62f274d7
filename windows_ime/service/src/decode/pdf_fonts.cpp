// SPDX-License-Identifier: Apache-2.0
#include "decode/pdf_fonts.h"

#include <algorithm>
#include <memory>

#include "decode/mupdf_context.h"

namespace tavn::decode {

// One reference to each font file's bytes, in slot order; every font MuPDF makes of them takes
// its own reference, so a document may keep using them after this is gone.
struct FallbackFonts {
  std::array<fz_buffer*, kFallbackFontFiles.size()> buffers{};
  ~FallbackFonts() {
    for (fz_buffer* buffer : buffers) {
      fz_drop_buffer(mupdf_context(), buffer);
    }
  }
};

namespace {

constexpr std::string_view kFontsIncomplete = "识字字体文件不完整，请重新安装输入法";

struct KeywordGroup {
  std::array<std::string_view, 8> keywords;
  FallbackSlot slot;
};

// Tried in this order: a name with both a Mongolian and an Arabic keyword is Mongolian.
constexpr std::array<KeywordGroup, 4> kKeywordGroups{{
    {{"simsun", "simhei", "fangsong", "kaiti", "yahei", "cjk", "songti", "heiti"}, 0},
    {{"mongol", "orhon", "menk"}, 1},
    {{"tibet", "himalaya"}, 2},
    {{"arab", "naskh"}, 3},
}};

constexpr FallbackSlot kCjkSlot = 0;

const FallbackFonts* active_fonts(fz_context* context) {
  return static_cast<const FallbackFonts*>(fz_user_context(context));
}

// MuPDF catches what these throw and then uses its own substitute; they hold no C++ object across
// a MuPDF call, since a throw leaves by longjmp.
fz_font* load_named_font(fz_context* context, const char* name, int, int, int) {
  const FallbackFonts* fonts = active_fonts(context);
  if (fonts == nullptr || name == nullptr) {
    return nullptr;
  }
  const std::optional<FallbackSlot> slot = fallback_slot_for_name(name);
  if (!slot) {
    return nullptr;
  }
  return new_fallback_font(context, *fonts, *slot);
}

fz_font* load_cjk_font(fz_context* context, const char*, int, int) {
  const FallbackFonts* fonts = active_fonts(context);
  if (fonts == nullptr) {
    return nullptr;
  }
  return new_fallback_font(context, *fonts, kCjkSlot);
}

}  // namespace

std::string lower_font_name(std::string_view name) {
  std::string lower;
  lower.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::string_view rest = name.substr(i);
    if (rest.starts_with("\xC4\xB0")) {  // U+0130 → i U+0307
      lower += "i\xCC\x87";
      ++i;
    } else if (rest.starts_with("\xE2\x84\xAA")) {  // KELVIN SIGN → k
      lower += 'k';
      i += 2;
    } else {
      const char c = name[i];
      lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return lower;
}

std::optional<FallbackSlot> fallback_slot_for_name(std::string_view name) {
  const std::string lower = lower_font_name(name);
  for (const KeywordGroup& group : kKeywordGroups) {
    const bool found = std::ranges::any_of(group.keywords, [&](std::string_view keyword) {
      return !keyword.empty() && lower.find(keyword) != std::string::npos;
    });
    if (found) {
      return group.slot;
    }
  }
  return std::nullopt;
}

fz_font* new_fallback_font(fz_context* context, const FallbackFonts& fonts, FallbackSlot slot) {
  return fz_new_font_from_buffer(context, kFallbackFontFiles[slot].data(), fonts.buffers[slot], 0, 0);
}

ActiveFallbackFonts::ActiveFallbackFonts(fz_context* context, const FallbackFonts& fonts) : context_(context) {
  fz_install_load_system_font_funcs(context_, load_named_font, load_cjk_font, nullptr);
  fz_set_user_context(context_, const_cast<FallbackFonts*>(&fonts));
}

ActiveFallbackFonts::~ActiveFallbackFonts() { fz_set_user_context(context_, nullptr); }

DecodeResult<FallbackFontsHandle> load_fallback_fonts(const std::filesystem::path& fonts_dir) {
  fz_context* context = mupdf_context();
  if (context == nullptr) {
    return std::unexpected(std::string(kFontsIncomplete));
  }
  auto fonts = std::make_shared<FallbackFonts>();
  for (std::size_t slot = 0; slot < kFallbackFontFiles.size(); ++slot) {
    const std::string path = (fonts_dir / kFallbackFontFiles[slot]).string();
    // A folder opens for reading like a file; only its read fails, so it is refused here.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      return std::unexpected(std::string(kFontsIncomplete));
    }
    fz_buffer* buffer = nullptr;
    fz_var(buffer);
    fz_try(context) { buffer = fz_read_file(context, path.c_str()); }
    fz_catch(context) { buffer = nullptr; }
    if (buffer == nullptr) {
      return std::unexpected(std::string(kFontsIncomplete));
    }
    fonts->buffers[slot] = buffer;
  }
  return FallbackFontsHandle(std::move(fonts));
}

}  // namespace tavn::decode

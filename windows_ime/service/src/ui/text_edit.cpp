// SPDX-License-Identifier: Apache-2.0
#include "ui/text_edit.h"

#include <cmath>
#include <string>
#include <variant>

#include "gfx/font_family_name.h"
#include "gfx/pixmap.h"
#include "log/log_sink.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Gives native edits a font suited to their language and draws the hint over an empty one.
// apply_native_edit_font turns the DPI into a pixel height, native_font finds or creates the font
// for that language and height, and family_of_file adds a font file to the process when the
// language needs one. What they make is kept in the caller's NativeEditFonts until
// release_native_fonts undoes it. draw_edit_hint takes no font or direction of its own: it reads
// back what the edit currently has.
constexpr std::int32_t kNormalWeight = 400;
// Treated as one mask, so that reading order and alignment are switched on and off together.
constexpr std::uint32_t kRightToLeftExStyles = kWsExRtlReading | kWsExRight;

struct FontFile {
  std::string_view name;  // in the installation fonts folder
};
struct SystemFamily {
  std::string_view family;
};
using NativeFontSource = std::variant<FontFile, SystemFamily>;

// Languages that break out of the switch, and any value without a case, end at the Segoe UI
// fallback.
NativeFontSource native_font_source(Language language) {
  switch (language) {
    case Language::Bo:
      return FontFile{"Himalaya-I.ttf"};
    case Language::Mvf:
      return FontFile{"OrhonChaganTig.ttf"};
    case Language::Ug:
    case Language::KkArab:
      return FontFile{"NotoNaskhArabic-Regular.ttf"};
    case Language::Zh:
      return SystemFamily{"Microsoft YaHei"};
    case Language::MnCyrl:
    case Language::Latin:
      break;
  }
  return SystemFamily{"Segoe UI"};
}

bool reads_right_to_left(Language language) { return language == Language::Ug || language == Language::KkArab; }

// The family the file declares, the file added to the process at its first use; none once it
// failed, which is reported only then.
std::optional<std::string> family_of_file(NativeEditFonts& fonts, std::string_view name) {
  const std::string key(name);
  // A stored nullopt counts as known too, so a file that failed is neither tried nor logged again
  // until the fonts are released.
  if (const auto known = fonts.families.find(key); known != fonts.families.end()) return known->second;
  const std::string path = (fonts.fonts_dir / key).string();
  std::optional<std::string> family = font_family_name(path);
  // The family is read before the file is added, and a failure of either step ends here.
  // fonts.added therefore lists only files that were really added and have to be removed later.
  if (!family || !add_private_font(path)) {
    report_error(ui_log(), std::string(kNativeFontLoadFailed) + path);
    fonts.families.emplace(key, std::nullopt);
    return std::nullopt;
  }
  fonts.added.push_back(path);
  fonts.families.emplace(key, family);
  return family;
}

std::optional<FontHandle> native_font(NativeEditFonts& fonts, Language language, std::int32_t height) {
  // The height is part of the key because one language needs a separate font at each DPI. Unlike a
  // failed file, a failed creation is not remembered, so the next call tries it again.
  const auto key = std::pair{language, height};
  if (const auto made = fonts.created.find(key); made != fonts.created.end()) return made->second;
  std::string family;
  const NativeFontSource source = native_font_source(language);
  if (const auto* file = std::get_if<FontFile>(&source)) {
    auto declared = family_of_file(fonts, file->name);
    if (!declared) return std::nullopt;
    family = std::move(*declared);
  } else {
    family = std::get<SystemFamily>(source).family;
  }
  // In the system's font convention a negative height asks for the character height, without the
  // internal leading a positive cell height would include.
  const FontHandle font = create_font(family, -height, kNormalWeight, false);
  if (font.value == 0) {
    report_error(ui_log(), std::string(kNativeFontCreateFailed) + family);
    return std::nullopt;
  }
  fonts.created.emplace(key, font);
  return font;
}

}  // namespace

std::uint32_t colour_ref(const Color& colour) {
  return rgb(color_byte(colour.r), color_byte(colour.g), color_byte(colour.b));
}

void apply_native_edit_font(NativeEditFonts& fonts, WindowHandle edit, Language language, std::uint32_t dpi) {
  // 14 pixels at 96 DPI: 120 DPI gives 17.5, rounded to 18, and 144 DPI gives 21. The lower limit
  // of 1 matters because a height of 0 would mean a default size.
  const auto height = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(dpi * 14.0 / 96.0)));
  const auto font = native_font(fonts, language, height);
  if (!font) return;
  // The message is sent only for a different font, so repeated calls do not make the edit redraw
  // for nothing.
  if (static_cast<std::uint64_t>(send_message(edit, kWmGetFont, 0, 0)) != font->value) {
    (void)send_message(edit, kWmSetFont, font->value, 1);
  }
  const auto ex_style = static_cast<std::uint32_t>(get_window_long(edit, WindowLong::ExStyle));
  // Only the two right-to-left bits change; the edit's other extended styles are carried over.
  const std::uint32_t wanted =
      reads_right_to_left(language) ? ex_style | kRightToLeftExStyles : ex_style & ~kRightToLeftExStyles;
  if (wanted == ex_style) return;
  (void)set_window_long(edit, WindowLong::ExStyle, static_cast<std::intptr_t>(wanted));
  (void)invalidate_rect(edit, std::nullopt, true);
}

void release_native_fonts(NativeEditFonts& fonts) {
  // Deletes the handles outright, so no edit may still be using one of these fonts when this runs.
  for (const auto& [key, font] : fonts.created) (void)delete_font(font);
  for (const std::string& path : fonts.added) (void)remove_private_font(path);
  fonts.created.clear();
  fonts.added.clear();
  // The families have to go with the files: a name left here would let family_of_file skip adding
  // the file the next time.
  fonts.families.clear();
}

void draw_edit_hint(WindowHandle edit, std::string_view hint, const Color& colour) {
  if (hint.empty() || send_message(edit, kWmGetTextLength, 0, 0) != 0) return;
  WindowRect rect;
  (void)send_message(edit, kEmGetRect, 0, reinterpret_cast<std::intptr_t>(&rect));
  // With the edit's own font the hint has the size and face of the text that will replace it.
  const FontHandle font{static_cast<std::uint64_t>(send_message(edit, kWmGetFont, 0, 0))};
  const auto style = static_cast<std::uint32_t>(get_window_long(edit, WindowLong::Style));
  const auto ex_style = static_cast<std::uint32_t>(get_window_long(edit, WindowLong::ExStyle));
  // Without this flag an ampersand in the hint would be taken as a mnemonic prefix and not drawn.
  std::uint32_t format = kDtNoPrefix;
  format |= (style & kEsMultiline) != 0 ? kDtWordBreak : kDtSingleLine | kDtEndEllipsis;
  if ((ex_style & kWsExRight) != 0 || (style & kEsRight) != 0) format |= kDtRight | kDtRtlReading;
  (void)hide_caret(edit);
  // The caret is hidden while the hint is drawn, since painting over a visible caret can leave
  // traces of it; the show_caret below balances the hide.
  const DeviceContext dc = get_dc(edit);
  (void)set_text_color(dc, colour_ref(colour));
  (void)draw_text(dc, hint, rect, format, font);
  release_dc(edit, dc);
  (void)show_caret(edit);
}

}  // namespace tavn

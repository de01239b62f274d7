// SPDX-License-Identifier: Apache-2.0
// The layout resources are committed JSON files assembled into the program image as they are.
// CMake gives the folder of the files.
#include "keymap/embedded_layouts.h"

#include <fmt/format.h>

#include "ime_core/base/embed_file.h"

#ifndef TAVN_KEY_LAYOUTS
#error "TAVN_KEY_LAYOUTS must name the folder of the key layout resources"
#endif

asm(TAVN_EMBED_FILE(tavn_layout_bo, TAVN_KEY_LAYOUTS "/bo.json")
    TAVN_EMBED_FILE(tavn_layout_mvf, TAVN_KEY_LAYOUTS "/mvf.json")
    TAVN_EMBED_FILE(tavn_layout_mn_cyrl, TAVN_KEY_LAYOUTS "/mn_cyrl.json")
    TAVN_EMBED_FILE(tavn_layout_ug, TAVN_KEY_LAYOUTS "/ug.json")
    TAVN_EMBED_FILE(tavn_layout_kk_arab, TAVN_KEY_LAYOUTS "/kk_arab.json")
    TAVN_EMBED_FILE(tavn_layout_zh, TAVN_KEY_LAYOUTS "/zh.json")
    TAVN_EMBED_FILE(tavn_layout_bo_sambhota, TAVN_KEY_LAYOUTS "/bo_sambhota.json")
    TAVN_EMBED_FILE(tavn_layout_bo_microsoft, TAVN_KEY_LAYOUTS "/bo_microsoft.json"));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_bo)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_mvf)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_mn_cyrl)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_ug)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_kk_arab)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_zh)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_bo_sambhota)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_layout_bo_microsoft)
}

namespace tavn {
namespace {

std::string_view embedded(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::optional<std::string_view> embedded_layout_text(Language language) {
  switch (language) {
    case Language::Bo: return embedded(tavn_layout_bo_begin, tavn_layout_bo_end);
    case Language::Mvf: return embedded(tavn_layout_mvf_begin, tavn_layout_mvf_end);
    case Language::MnCyrl: return embedded(tavn_layout_mn_cyrl_begin, tavn_layout_mn_cyrl_end);
    case Language::Ug: return embedded(tavn_layout_ug_begin, tavn_layout_ug_end);
    case Language::KkArab: return embedded(tavn_layout_kk_arab_begin, tavn_layout_kk_arab_end);
    case Language::Zh: return embedded(tavn_layout_zh_begin, tavn_layout_zh_end);
    case Language::Latin: break;
  }
  return std::nullopt;
}

std::string_view tibetan_layout_text(BoLayout layout) {
  switch (layout) {
    case BoLayout::Monlam: break;
    case BoLayout::Sambhota: return embedded(tavn_layout_bo_sambhota_begin, tavn_layout_bo_sambhota_end);
    case BoLayout::Microsoft: return embedded(tavn_layout_bo_microsoft_begin, tavn_layout_bo_microsoft_end);
  }
  return embedded(tavn_layout_bo_begin, tavn_layout_bo_end);
}

std::string_view tibetan_layout_name(BoLayout layout) {
  switch (layout) {
    case BoLayout::Monlam: return "Monlam";
    case BoLayout::Sambhota: return "Sambhota";
    case BoLayout::Microsoft: return "Microsoft";
  }
  return "Monlam";
}

std::optional<KeyLayout> layout_from_resource(std::optional<std::string_view> text, Language language, LogSink& log) {
  if (!text) return std::nullopt;
  auto layout = load_layout_spec(*text, language);
  if (!layout) {
    log.write(LogLevel::Warn, fmt::format(fmt::runtime(kLayoutLoadFailed), layout.error()));
    return std::nullopt;
  }
  return std::move(*layout);
}

std::optional<KeyLayout> layout_json_for(Language language, LogSink& log) {
  return layout_from_resource(embedded_layout_text(language), language, log);
}

std::optional<KeyLayout> keymap_from_resource(std::string_view text, BoLayout layout, LogSink& log) {
  auto loaded = load_layout_spec(text, Language::Bo);
  if (loaded) return std::move(*loaded);
  log.write(LogLevel::Warn,
            fmt::format(fmt::runtime(kTibetanLayoutFallback), tibetan_layout_name(layout), loaded.error()));
  return layout_json_for(Language::Bo, log);
}

std::optional<KeyLayout> load_keymap(BoLayout layout, LogSink& log) {
  return keymap_from_resource(tibetan_layout_text(layout), layout, log);
}

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "ime_core/platform/process.h"

namespace tavn {
namespace {

// Resolves Windows font names to installed fonts through two constant tables and fontconfig. A
// family name leads to a file name, a file name selects a wish, and match_font turns the wish into
// a path and face index. Because fontconfig answers with the nearest font it has, the answer is
// checked against the wish before it is accepted. The fontconfig calls run under one process-wide
// lock, which match_font and the lookup's constructor and destructor take themselves, so their
// callers must not already hold it.
struct FontWish {
  std::string_view pattern;  // what fontconfig is asked
  std::string_view lang;     // the language the answer must cover; empty for none
  bool bold = false;
  bool colour = false;
};

constexpr FontWish kChinese{"sans-serif:lang=zh-cn", "zh-cn"};
constexpr FontWish kChineseBold{"sans-serif:lang=zh-cn:weight=bold", "zh-cn", true};
constexpr FontWish kLatin{"sans-serif:lang=en", "en"};
constexpr FontWish kEmoji{"emoji:color=true", "", false, true};

struct NamedWish {
  std::string_view windows_name;
  FontWish wish;
};

// The size is written out and has to change with the rows: a larger count would leave entries with
// an empty name.
constexpr std::array<NamedWish, 11> kWindowsFonts{{
    {"msyh.ttc", kChinese},
    {"msyh.ttf", kChinese},
    {"msyhl.ttc", kChinese},
    {"simsun.ttc", kChinese},
    {"simhei.ttf", kChinese},
    {"msyhbd.ttc", kChineseBold},
    {"msyhbd.ttf", kChineseBold},
    {"segoeui.ttf", kLatin},
    {"arial.ttf", kLatin},
    {"seguiemj.ttf", kEmoji},
    {"seguisym.ttf", kEmoji},
}};

struct FamilyFile {
  std::string_view family;
  std::string_view windows_name;
};

// Each file name here also needs a row in kWindowsFonts, otherwise find returns nothing for that
// family.
constexpr std::array<FamilyFile, 8> kWindowsFamilies{{
    {"Microsoft YaHei", "msyh.ttc"},
    {"Microsoft YaHei UI", "msyh.ttc"},
    {"SimSun", "simsun.ttc"},
    {"SimHei", "simhei.ttf"},
    {"Segoe UI", "segoeui.ttf"},
    {"Arial", "arial.ttf"},
    {"Segoe UI Emoji", "seguiemj.ttf"},
    {"Segoe UI Symbol", "seguisym.ttf"},
}};

// fontconfig's configuration is process-wide and its matching is not promised to be thread-safe
// on every version, so all of it goes through one lock.
std::mutex& fontconfig_lock() {
  static std::mutex lock;
  return lock;
}

bool answer_is_what_was_asked(FcPattern* match, const FontWish& wish) {
  if (wish.bold) {
    int weight = 0;
    // A match without a weight counts as not bold, and a semibold face (180) stays below
    // FC_WEIGHT_BOLD (200).
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch || weight < FC_WEIGHT_BOLD) return false;
  }
  if (wish.colour) {
    FcBool colour = FcFalse;
    if (FcPatternGetBool(match, FC_COLOR, 0, &colour) != FcResultMatch || !colour) return false;
  }
  if (!wish.lang.empty()) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch) return false;
    // Copied because a string_view does not promise the terminating NUL that fontconfig needs.
    const std::string lang(wish.lang);
    // Only a different language is refused; a face listing the same language for another territory
    // passes.
    if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) == FcLangDifferentLang) return false;
  }
  return true;
}

std::optional<SystemFontFile> match_font(FcConfig* config, const FontWish& wish) {
  std::lock_guard guard(fontconfig_lock());
  // A null config means fontconfig's current one, which FcInit loads; a lookup with its own config
  // skips this.
  if (config == nullptr && !FcInit()) return std::nullopt;
  const std::string text(wish.pattern);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (pattern == nullptr) return std::nullopt;
  // The configuration's rules go first and the defaults then fill what is still unset; FcFontMatch
  // expects both to have run.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<SystemFontFile> found;
  FcChar8* file = nullptr;
  int index = 0;
  if (answer_is_what_was_asked(match, wish) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index >= 0) {
    // file points into match, so the path is built before match is destroyed.
    found = SystemFontFile{reinterpret_cast<const char*>(file), static_cast<unsigned>(index)};
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

std::optional<std::filesystem::path> system_fonts_dir_setting() {
  std::optional<std::string> dir = environment_value("TAVN_SYSTEM_FONTS_DIR");
  if (!dir || dir->empty()) return std::nullopt;
  return std::filesystem::path(*dir);
}

SystemFontLookup::SystemFontLookup() = default;

SystemFontLookup::SystemFontLookup(const std::filesystem::path& fonts_conf) {
  std::lock_guard guard(fontconfig_lock());
  config_ = FcConfigCreate();
  if (config_ == nullptr) return;
  // FcTrue makes a missing or unreadable configuration file an error, which leads to the empty
  // setup below.
  if (!FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(fonts_conf.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config_)) {
    FcConfigDestroy(config_);
    config_ = FcConfigCreate();  // an empty setup finds nothing
  }
}

SystemFontLookup::~SystemFontLookup() {
  std::lock_guard guard(fontconfig_lock());
  if (config_ != nullptr) FcConfigDestroy(config_);
}

std::optional<SystemFontFile> SystemFontLookup::find(std::string_view windows_name) const {
  for (const NamedWish& named : kWindowsFonts) {
    // Names compare exactly, case included: "MSYH.TTC" finds nothing.
    if (named.windows_name == windows_name) return match_font(config_, named.wish);
  }
  return std::nullopt;
}

bool same_font_family(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The size test comes first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                             [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> windows_font_file_of_family(std::string_view family) {
  for (const FamilyFile& entry : kWindowsFamilies) {
    if (same_font_family(entry.family, family)) return entry.windows_name;
  }
  return std::nullopt;
}

std::optional<SystemFontFile> find_system_font(std::string_view windows_name) {
  // Built once on first use, which the language makes thread-safe, and shared by later calls; its
  // null config selects the machine's setup.
  static const SystemFontLookup machine;
  return machine.find(windows_name);
}

}  // namespace tavn

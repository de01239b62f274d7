// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fonts a painter draws with: the installation's own fonts and the system's, each file read and
// parsed once, at its first request, and kept with its bytes for the store's life. A load that
// failed is remembered, so a missing font is looked for once per store. Whoever paints owns a
// store; the input sessions share one process-wide store behind a lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gfx/font_face.h"
#include "ime_core/base/poison_lock.h"
#include "log/log_sink.h"

namespace tavn {

inline constexpr std::string_view kChineseSystemFonts[] = {"msyh.ttc", "msyh.ttf", "msyhl.ttc", "simsun.ttc",
                                                           "simhei.ttf"};
inline constexpr std::string_view kLatinSystemFonts[] = {"segoeui.ttf", "arial.ttf"};
inline constexpr std::string_view kBoldChineseSystemFonts[] = {"msyhbd.ttc", "msyhbd.ttf"};
inline constexpr std::string_view kEmojiSystemFonts[] = {"seguiemj.ttf", "seguisym.ttf"};

class FontStore {
 public:
  // system_fonts_dir: a folder of fonts under their Windows names; none: each name is looked up
  // among the installed fonts.
  FontStore(std::filesystem::path installation_fonts_dir, std::optional<std::filesystem::path> system_fonts_dir,
            LogSink& log);
  FontStore(FontStore&&) = default;
  FontStore& operator=(FontStore&&) = default;

  const std::filesystem::path& installation_fonts_dir() const { return installation_fonts_dir_; }
  const std::optional<std::filesystem::path>& system_fonts_dir() const { return system_fonts_dir_; }
  LogSink& log() const { return *log_; }

  // True once: the store warns of a missing Chinese font on the first chain built without one,
  // not on every chain (chains are built for every text measured).
  bool first_missing_chinese_font();

  // A number no other store of the process was given, kept by a store moved from this one: what
  // a picture cached from these fonts is keyed by, as an address may be reused by a later store.
  std::uint64_t identity() const { return identity_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using FaceCache = std::unordered_map<std::string, std::unique_ptr<const FontFace>, KeyHash, std::equal_to<>>;

  friend const FontFace* load_named_font(FontStore& store, std::string_view file_name);
  friend const FontFace* load_system_cjk_font(FontStore& store, std::span<const std::string_view> file_names);
  friend const FontFace* load_font_file(FontStore& store, const std::filesystem::path& path);

  std::filesystem::path installation_fonts_dir_;
  std::optional<std::filesystem::path> system_fonts_dir_;
  LogSink* log_;
  // A key's entry never changes once made; each face has an allocation of its own, so references
  // stay valid as the cache grows. A null face is a remembered failure.
  FaceCache faces_;
  bool warned_missing_chinese_ = false;
  std::uint64_t identity_;
};

// <installation folder>/assets/fonts.
std::filesystem::path app_fonts_dir();

// An empty store over the installation fonts folder, with the system fonts of
// TAVN_SYSTEM_FONTS_DIR (that folder itself) when it is set, else of the installed fonts, logging
// to the service log. Reads no font.
FontStore new_font_store(std::filesystem::path installation_fonts_dir);

// An installation font by file name; a file that cannot be read or parsed is reported once.
const FontFace* load_named_font(FontStore& store, std::string_view file_name);

// A font file by its path (one added to the process), face 0; a file that cannot be read or parsed
// answers null, silently: whoever added it reported that.
const FontFace* load_font_file(FontStore& store, const std::filesystem::path& path);

// The first system font of the list that loads, silently passing over those that do not.
const FontFace* load_system_cjk_font(FontStore& store, std::span<const std::string_view> file_names);

const FontFace* load_emoji_face(FontStore& store);

// Whether the emoji face draws text as one glyph of its own, and not as the glyph of the part
// before a joiner, keycap or tag that it merely begins with. False without an emoji face.
bool emoji_has_own_glyph(FontStore& store, std::string_view text);
// The same question of one face.
bool face_has_own_emoji_glyph(const FontFace& face, std::string_view text);

using SharedFontStore = PoisonMutex<std::unique_ptr<FontStore>>;

// The input sessions' store: made over app_fonts_dir() at the first use, kept for the process's life.
SharedFontStore& process_font_store();

// A popup thread's store, with the deleter that matches how its factory made it.
using PopupFontStore = std::unique_ptr<FontStore, void (*)(FontStore*)>;
// Never answers null.
using PopupFontStoreFactory = PopupFontStore (*)();

// The factory the threads start with: a store like new_font_store's over app_fonts_dir().
PopupFontStore new_popup_font_store();

// The factory of the stores made from now on, answering the one it replaces; tests count with it
// what the threads make and drop.
PopupFontStoreFactory set_popup_font_store_factory(PopupFontStoreFactory factory);

// The popups' store (tooltip, selection menu) of the calling thread: made at its first use there
// and dropped once when the thread ends; a thread that never asks makes none.
FontStore& thread_popup_font_store();

// emoji_has_own_glyph under the store's lock, taken for this one check; a broken lock or no store
// draws nothing.
bool emoji_font_draws(SharedFontStore& fonts, std::string_view text);

}  // namespace tavn

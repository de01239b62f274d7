// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_store.h"

#include <array>
#include <atomic>
#include <utility>

#include "dirs/install_dirs.h"
#include "log/service_log.h"
#include "platform/font_files.h"
#include "platform/whole_file.h"

namespace tavn {
namespace {

// Finds, parses and keeps the faces of a store, and hands out the stores themselves. Each load
// function looks its key up in the store's one map first, and on a miss enters what the load gave,
// null included, so a failed file is not tried again. Faces stay owned by the map and callers get
// plain pointers that last as long as the store. Input sessions reach a shared store through a
// lock, while each popup thread has a store of its own.
constexpr std::string_view kSystemKeyPrefix = "@sys/";
// Installation fonts are keyed by bare file name, so the prefixes keep an arial.ttf of each kind
// in separate entries of the same map.
constexpr std::string_view kFileKeyPrefix = "@file/";

// Where the system font of a Windows file name is: that name in the folder set for them, else the
// installed font that stands for it.
std::optional<SystemFontFile> system_font_file(const FontStore& store, std::string_view name) {
  // A set folder replaces the lookup among installed fonts entirely: a name missing from it is not
  // searched for elsewhere.
  if (store.system_fonts_dir()) return SystemFontFile{*store.system_fonts_dir() / std::string(name), 0};
  return find_system_font(name);
}

std::unique_ptr<const FontFace> load_system_face(const FontStore& store, std::string_view name) {
  const auto file = system_font_file(store, name);
  if (!file) return nullptr;
  auto bytes = map_whole_file(file->path);
  if (!bytes) return nullptr;
  auto face = parse_font_face(std::move(*bytes), file->face_index);
  if (!face) return nullptr;
  return std::move(*face);
}

// Relaxed order is enough, as only the uniqueness of the number matters and it publishes no other
// data.
std::uint64_t next_store_identity() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The sink is kept by pointer, so it must outlive the store and any store moved from it.
FontStore::FontStore(std::filesystem::path installation_fonts_dir,
                     std::optional<std::filesystem::path> system_fonts_dir, LogSink& log)
    : installation_fonts_dir_(std::move(installation_fonts_dir)),
      system_fonts_dir_(std::move(system_fonts_dir)),
      log_(&log),
      identity_(next_store_identity()) {}

// The exchange returns the old flag: false on the first call, which answers true, and true on
// later calls.
bool FontStore::first_missing_chinese_font() { return !std::exchange(warned_missing_chinese_, true); }

std::filesystem::path app_fonts_dir() { return install_dir() / "assets" / "fonts"; }

FontStore new_font_store(std::filesystem::path installation_fonts_dir) {
  static ServiceLogSink service_log;
  return FontStore(std::move(installation_fonts_dir), system_fonts_dir_setting(), service_log);
}

const FontFace* load_named_font(FontStore& store, std::string_view file_name) {
  if (const auto known = store.faces_.find(file_name); known != store.faces_.end()) return known->second.get();
  const std::filesystem::path path = store.installation_fonts_dir_ / std::string(file_name);
  std::unique_ptr<const FontFace> face;
  if (auto bytes = map_whole_file(path); !bytes) {
    store.log_->report("字体读取失败 " + path.string() + "：" + bytes.error(), std::source_location::current());
  } else if (auto parsed = parse_font_face(std::move(*bytes)); !parsed) {
    store.log_->report("字体解析失败：" + path.string(), std::source_location::current());
  } else {
    face = std::move(*parsed);
  }
  // Null is entered too, which is what keeps the reports above to one per file name.
  return store.faces_.emplace(std::string(file_name), std::move(face)).first->second.get();
}

const FontFace* load_font_file(FontStore& store, const std::filesystem::path& path) {
  std::string key = std::string(kFileKeyPrefix) + path.string();
  if (const auto known = store.faces_.find(key); known != store.faces_.end()) return known->second.get();
  std::unique_ptr<const FontFace> face;
  if (auto bytes = map_whole_file(path)) {
    if (auto parsed = parse_font_face(std::move(*bytes))) face = std::move(*parsed);
  }
  return store.faces_.emplace(std::move(key), std::move(face)).first->second.get();
}

const FontFace* load_system_cjk_font(FontStore& store, std::span<const std::string_view> file_names) {
  // Keys are built in place: a chain looks up several of them for every text it measures.
  std::array<char, 96> key_text{};
  // The prefix is written once and each name overwrites the one before it. It takes 5 of the 96
  // bytes, so names up to 91 bytes need no allocation for the lookup.
  kSystemKeyPrefix.copy(key_text.data(), kSystemKeyPrefix.size());
  for (const std::string_view name : file_names) {
    // Declared outside the branch because key may view it until the entry is made.
    std::string long_key;
    std::string_view key;
    if (kSystemKeyPrefix.size() + name.size() <= key_text.size()) {
      name.copy(key_text.data() + kSystemKeyPrefix.size(), name.size());
      key = std::string_view(key_text.data(), kSystemKeyPrefix.size() + name.size());
    } else {
      long_key = std::string(kSystemKeyPrefix) + std::string(name);
      key = long_key;
    }
    if (const auto known = store.faces_.find(key); known != store.faces_.end()) {
      // A null entry is a load that failed earlier, so the search moves on to the next name
      // without touching the disk.
      if (known->second) return known->second.get();
      continue;
    }
    const FontFace* face =
        store.faces_.emplace(std::string(key), load_system_face(store, name)).first->second.get();
    if (face != nullptr) return face;
  }
  return nullptr;
}

const FontFace* load_emoji_face(FontStore& store) { return load_system_cjk_font(store, kEmojiSystemFonts); }

SharedFontStore& process_font_store() {
  // Never destroyed: a detached candidate worker may still be shaping a page while the process
  // exits, and must not find its faces freed under it.
  static SharedFontStore* store = new SharedFontStore(std::make_unique<FontStore>(new_font_store(app_fonts_dir())));
  return *store;
}

namespace {
// Constant initialisation makes the factory valid before any dynamic initialiser runs.
constinit std::atomic<PopupFontStoreFactory> popup_font_store_factory{&new_popup_font_store};
}  // namespace

PopupFontStore new_popup_font_store() {
  return PopupFontStore(new FontStore(new_font_store(app_fonts_dir())), [](FontStore* store) { delete store; });
}

PopupFontStoreFactory set_popup_font_store_factory(PopupFontStoreFactory factory) {
  // Threads that already made their store keep it; only later first uses see the new factory.
  return popup_font_store_factory.exchange(factory);
}

FontStore& thread_popup_font_store() {
  // A function-local thread_local is made at the first call on its thread only, and destroyed
  // with that thread.
  thread_local const PopupFontStore store = popup_font_store_factory.load()();
  return *store;
}

bool emoji_font_draws(SharedFontStore& fonts, std::string_view text) {
  auto guard = fonts.lock();
  // The first test is for a lock that could not be taken, the second for a null store inside it.
  // The guard then stays held through the check, since shaping uses faces that one thread at a
  // time may use.
  if (!guard || !**guard) return false;
  return emoji_has_own_glyph(***guard, text);
}

}  // namespace tavn

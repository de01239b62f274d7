#pragma once
// The fonts the painters draw with, shared by the whole process under one lock. Until the
// painters land, the process's store is a headless one: its emoji face draws exactly the texts
// that are one emoji sequence of the Unicode emoji data, each as a single glyph.
#include <memory>
#include <string_view>

#include "ime_core/base/poison_lock.h"

namespace tavn {

class FontStore {
 public:
  virtual ~FontStore() = default;
  // Whether the emoji face (loaded on first use) draws text as one glyph of its own, and not as
  // the glyph of a shorter sequence it begins with; false when the face cannot be loaded.
  virtual bool draws_as_one_emoji_glyph(std::string_view text) = 0;
};

// Whether the emoji font draws text as one glyph; the caller holds the store's lock.
bool font_store_load_all(FontStore& store, std::string_view text);

// The store with no face files: one emoji sequence (RGI_Emoji, also without the U+FE0F a
// fully qualified form adds) is one glyph, anything else none.
std::unique_ptr<FontStore> make_headless_font_store();

using SharedFontStore = PoisonMutex<std::unique_ptr<FontStore>>;

// The process-wide store.
SharedFontStore& process_font_store();

// font_store_load_all under the store's lock, taken for this one call; a broken lock or a store
// without a face draws nothing.
bool emoji_font_draws(SharedFontStore& fonts, std::string_view text);

}  // namespace tavn

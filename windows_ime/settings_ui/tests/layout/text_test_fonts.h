// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two font stores the text tests measure with: one without any font, where every width of
// text_width is its estimate, and one over Debian's fonts, made once for the test program.
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"

namespace tavn::settings_layout::testing_fonts {

struct EmptyFontStore {
  testdata::FontFolders folders;
  NullLogSink log;
  FontStore fonts = folders.store(log);
};

struct DebianFontStore {
  testdata::FontFolders folders;
  // Before the store is made from the folders.
  bool installed = (testdata::install_every_debian_font(folders), true);
  NullLogSink log;
  FontStore fonts = folders.store(log);
};

inline FontStore& debian_font_store() {
  static DebianFontStore store;
  return store.fonts;
}

}  // namespace tavn::settings_layout::testing_fonts

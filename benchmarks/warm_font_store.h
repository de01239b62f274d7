// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fresh machine's fonts, the store made once per benchmark program so that only laying out and
// drawing are timed.
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"

namespace tavn {

inline FontStore& warm_font_store() {
  static NullLogSink log;
  static FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  return store;
}

}  // namespace tavn

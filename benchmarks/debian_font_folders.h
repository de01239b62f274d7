// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every Debian font the settings window's benchmarks draw with, installed once per program into a
// folder the benchmark owns; each call makes a new store over it, for a window state to own.
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"

namespace tavn {

inline FontStore debian_font_store() {
  static NullLogSink log;
  static testdata::FontFolders folders;
  static const bool installed = (testdata::install_every_debian_font(folders), true);
  (void)installed;
  return folders.store(log);
}

}  // namespace tavn

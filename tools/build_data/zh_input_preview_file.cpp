// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_input_preview_file.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "ime_core/engine/engine_load.h"
#include "input_assets_writer/input_assets_writer.h"

namespace tavn::builddata {

// Loads the folder's lexicon into an engine, derives the input asset blob from that engine and
// writes it to the same folder, so zh.imlx must already be there.
void write_zh_input_preview(const std::filesystem::path& folder) {
  auto handle = load_engine_assets(folder / "zh.imlx", {});
  if (!handle) throw std::runtime_error("the built zh folder does not load: " + handle.error());
  auto blob = testdata::derive_input_asset_blob(*handle->engine);
  if (!blob) throw std::runtime_error("cannot derive the zh input assets: " + blob.error());
  const auto path = folder / kZhInputPreviewFile;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(blob->data(), static_cast<std::streamsize>(blob->size()));
  // Catches a failed open too: writing to a failed stream does nothing and leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tavn::builddata

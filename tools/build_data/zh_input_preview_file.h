// SPDX-License-Identifier: Apache-2.0
#pragma once
// "zh_input_preview.bin": the Chinese input assets of the built zh folder, derived from the
// engine that folder loads into and bound to its lexicon's source identity. The installer's
// quick check wants it in every zh pack.
#include <filesystem>
#include <string_view>

namespace tavn::builddata {

inline constexpr std::string_view kZhInputPreviewFile = "zh_input_preview.bin";

// Loads the folder's engine and writes the blob beside its lexicon; throws std::runtime_error
// with the load's or the derivation's text.
void write_zh_input_preview(const std::filesystem::path& folder);

}  // namespace tavn::builddata

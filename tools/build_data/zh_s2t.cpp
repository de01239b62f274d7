// SPDX-License-Identifier: Apache-2.0
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "build_data/opencc_table.h"
#include "build_data/zh_vocabulary.h"
#include "ime_core/base/utf8.h"

namespace tavn::builddata {

namespace {

bool single_character(std::string_view text) { return utf8_sequence_length(text) == text.size(); }

}  // namespace

void write_zh_s2t(const BuildInputs& inputs, const std::filesystem::path& folder) {
  OpenccTable table;
  read_opencc_table(inputs.work / "opencc" / "STCharacters.txt", table);
  // A phrase overrides its characters, as OpenCC tries the phrase table first.
  read_opencc_table(inputs.work / "opencc" / "STPhrases.txt", table);

  std::filesystem::create_directories(folder);
  const auto path = folder / "zh_s2t.tsv";
  std::string text;
  for (const auto& [simplified, traditional] : table) {
    // A character that stays itself changes nothing; a phrase that stays itself still guards its
    // characters from their own conversion (干涉 keeps 干, which alone becomes 幹).
    if (simplified == traditional && single_character(simplified)) continue;
    text.append(simplified).append("\t").append(traditional).append("\n");
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<NoticeSource> zh_s2t_sources(const BuildInputs& inputs) {
  return {
      NoticeSource{.package = "libopencc1.1",
                   .version = inputs.version_of("libopencc1.1"),
                   .licence = "Apache-2.0",
                   .use = "simplified-to-traditional character and phrase tables (STCharacters, STPhrases), and the "
                          "traditional-to-simplified ones (TSCharacters, TSPhrases) that key word readings"},
      NoticeSource{.package = "opencc",
                   .version = inputs.version_of("opencc"),
                   .licence = "Apache-2.0",
                   .use = "opencc_dict, which turned those tables into text"},
  };
}

}  // namespace tavn::builddata

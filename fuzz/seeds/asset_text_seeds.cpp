// SPDX-License-Identifier: Apache-2.0
#include <stdexcept>
#include <string>

#include "seeds/asset_folder_seeds.h"
#include "seeds/seed_registry.h"

namespace {

// The lexicon, then each given text after its member's number.
class AssetTextInput {
 public:
  explicit AssetTextInput(const std::string& lexicon) : bytes_(lexicon) {}
  AssetTextInput& add(std::string_view member, std::string_view text) {
    for (std::size_t i = 0; i < std::size(tavn::fuzz::kAssetTextMembers); ++i) {
      if (tavn::fuzz::kAssetTextMembers[i] != member) continue;
      bytes_.append(tavn::fuzz::kPartSeparator).append(1, static_cast<char>(i)).append(text);
      return *this;
    }
    throw std::invalid_argument("no asset text member " + std::string(member));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

bool is_member(const std::string& suffix) {
  for (std::string_view member : tavn::fuzz::kAssetTextMembers) {
    if (member == suffix) return true;
  }
  return false;
}

}  // namespace

// Every test language's folder of texts whole; for zh and mvf each text with only those a load
// cannot go without, and texts with rows a reader must pass over.
TAVN_FUZZ_SEEDS(asset_text) {
  tavn::fuzz::Seeds seeds;
  for (tavn::testdata::AssetLanguage language : tavn::testdata::kAllAssetLanguages) {
    const tavn::fuzz::LoadedAssetFolder folder = tavn::fuzz::loaded_asset_folder(language);
    const std::string name = tavn::fuzz::seed_language_name(language);
    AssetTextInput all(folder.lexicon);
    for (const auto& [suffix, text] : folder.files) {
      if (is_member(suffix)) all.add(suffix, text);
    }
    seeds.emplace_back(name + "-folder", all.bytes());
    if (language != tavn::testdata::AssetLanguage::zh_v5 && language != tavn::testdata::AssetLanguage::mvf) continue;
    // The texts a load of the language cannot go without, then one more.
    const bool chinese = language == tavn::testdata::AssetLanguage::zh_v5;
    auto required = [&] {
      AssetTextInput input(folder.lexicon);
      input.add("_translit.tsv", folder.files.at("_translit.tsv"));
      if (chinese) input.add("_segmentation.tsv", folder.files.at("_segmentation.tsv"));
      return input;
    };
    for (const auto& [suffix, text] : folder.files) {
      if (!is_member(suffix) || suffix == "_translit.tsv" || (chinese && suffix == "_segmentation.tsv")) continue;
      seeds.emplace_back(name + "-with" + suffix.substr(0, suffix.size() - 4), required().add(suffix, text).bytes());
    }
    AssetTextInput odd = required();
    odd.add("_suffix_table.tsv", "# comment\r\nx\t\tback\t\t18446744073709551616\ny\t\tfront\t\t+3\nz\n\t\t\t\t1\n")
        .add("_suffix_chain.tsv", "y\tx\ny\ty\nq\tx\n\t\n")
        .add("_keymap.tsv", "a\tb\t1e400\nq\t\xE4\xB8\xAD\tnan\n\xE4\xB8\xAD\tz\t-0\nab\tc\t1\n")
        .add("_block.tsv",
             "\xE4\xB8\xAD\xE5\x9B\xBD\tblock_word\n\xE4\xBA\xBA\xE2\x80\x83\xE5\xAD\xA6 x\tblock_assoc\nwp\tx\n\n")
        .add("_s2t.tsv", "\xE5\x9B\xBD\t\xE5\x9C\x8B\n\xE5\x9B\xBD\t\xE5\x9B\xAF\n\t\xE5\x9C\x8B\nab\tcd\tef\n")
        .add("_stem_bigram.tsv", "a\tb\t5\na\tb\t18446744073709551615\na\tc\n\tb\t1\n")
        .add("_num_bigram.tsv", "1\t4\n1\t18446744073709551615\nnot a word\t3\n")
        .add("_merge.tsv", "a\tb\nb\ta\n\t\n");
    seeds.emplace_back(name + "-odd-rows", odd.bytes());
  }
  return seeds;
}

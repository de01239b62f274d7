// SPDX-License-Identifier: Apache-2.0
#include "asset_builder/asset_builder.h"

#include <stdexcept>
#include <utility>

#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {
namespace {

// Turns a short word list per language into a lexicon and the tab-separated files beside it, so
// that the files agree on their words. data_of supplies the list, file_text renders the text of
// one file from it, and build_asset_folder appends the caller's words, writes the lexicon, then
// the files that asset_suffixes names, and applies damage last. A suffix added to asset_suffixes
// needs a branch in file_text, which throws on one it does not know.
struct Word {
  std::string text;
  std::uint32_t count;
  std::string key;  // its translit key
};

// What differs between the languages; the files are made from it.
struct LanguageData {
  // Begins each file name and also goes into the lexicon header. The two Chinese variants share
  // "zh", so building both in one directory would overwrite files of the first.
  std::string code;
  std::uint32_t version = 4;
  std::vector<Word> words;     // the first three are used in phrases, block rows and bigrams
  std::string suffix_a;        // two suffixes of the suffix table, chained a -> b
  std::string suffix_b;
  std::string merge_right;     // right side of the merge row
};

const std::string kNnbsp = "\xE2\x80\xAF";  // U+202F, binds an mvf suffix to its stem

// Returns a fresh copy on each call, so build_asset_folder can append words without changing what
// later calls see.
LanguageData data_of(AssetLanguage language) {
  switch (language) {
    case AssetLanguage::bo:
      return {"bo", 4,
              {{"\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91", 40, "bod"},        // བོད
               {"\xE0\xBD\xA1\xE0\xBD\xB2\xE0\xBD\x82", 30, "yig"},        // ཡིག
               {"\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91\xE0\xBC\x8B\xE0\xBD\xA1\xE0\xBD\xB2\xE0\xBD\x82", 20,
                "bodyig"},  // བོད་ཡིག
               {"1", 5, "1"}},
              "\xE0\xBD\xA3\xE0\xBD\xBA",  // ལེ
              "\xE0\xBD\xA6\xE0\xBD\xB4",  // སུ
              "\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91"};
    case AssetLanguage::mvf:
      return {"mvf", 4,
              {{"\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF", 40, "mongGol"},  // ᠮᠣᠩᠭᠣᠯ
               {"\xE1\xA0\xAA\xE1\xA0\xA0\xE1\xA0\xB4\xE1\xA0\xA0\xE1\xA0\xAD", 30, "bicig"},               // ᠪᠠᠴᠠᠭ
               {kNnbsp + "\xE1\xA0\xA4\xE1\xA0\xA8", 20, "un"},                                             // ᠤᠨ
               {"1", 5, "1"}},
              kNnbsp + "\xE1\xA0\xA4\xE1\xA0\xA8",
              kNnbsp + "\xE1\xA0\xA1\xE1\xA0\xA2",
              kNnbsp + "\xE1\xA0\xA4\xE1\xA0\xA8"};
    case AssetLanguage::zh_v3:
    case AssetLanguage::zh_v5:
      // Both variants have the same words and differ only in the version. The words overlap: 中国人
      // can also be read as 中国 + 人 or 中 + 国 + 人, with each part in the list.
      return {"zh", language == AssetLanguage::zh_v5 ? 5u : 3u,
              {{"\xE4\xB8\xAD\xE5\x9B\xBD", 50, "zhongguo"},  // 中国
               {"\xE4\xBA\xBA", 30, "ren"},                   // 人
               {"\xE5\xAD\xA6\xE7\x94\x9F", 20, "xuesheng"},  // 学生
               {"\xE4\xB8\xAD", 15, "zhong"},                 // 中
               {"\xE5\x9B\xBD", 12, "guo"},                   // 国
               {"\xE5\xAD\xA6", 9, "xue"},                    // 学
               {"\xE7\x94\x9F", 8, "sheng"},                  // 生
               {"\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA", 6, "zhongguoren"},
               {"1", 5, "1"}},
              "de",
              "le",
              "\xE4\xB8\xAD"};
    case AssetLanguage::ug:
      return {"ug", 4,
              {{"\xD9\x83\xD9\x89\xD8\xAA\xD8\xA7\xD8\xA8", 40, "kitab"},                      // كىتاب
               {"\xD9\x85\xDB\x95\xD9\x83\xD8\xAA\xDB\x95\xD9\xBE", 30, "mektep"},             // مەكتەپ
               {"\xD8\xA6\xD9\x88\xD9\x8A\xD8\xBA\xD9\x88\xD8\xB1", 20, "uyghur"},             // ئويغور
               {"1", 5, "1"}},
              "\xD9\x84\xD8\xA7\xD8\xB1",  // لار
              "\xD9\x84\xDB\x95\xD8\xB1",  // لەر
              "\xD9\x83\xD9\x89\xD8\xAA\xD8\xA7\xD8\xA8"};
    case AssetLanguage::kk_arab:
      return {"kk_arab", 4,
              {{"\xD9\x82\xD8\xA7\xD8\xB2\xD8\xA7\xD9\x82", 40, "qazaq"},        // قازاق
               {"\xD9\x83\xD9\x88\xD9\x84", 30, "kol"},                            // كول
               {"\xD8\xA8\xD8\xA7\xD9\x84\xD8\xA7", 20, "bala"},                   // بالا
               {"1", 5, "1"}},
              "\xD9\x84\xD8\xA7\xD8\xB1",  // لار
              "\xD8\xAF\xD8\xA7\xD8\xB1",  // دار
              "\xD9\x82\xD8\xA7\xD8\xB2\xD8\xA7\xD9\x82"};
    case AssetLanguage::mn_cyrl:
      return {"mn_cyrl", 4,
              {{"\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB", 40, "mongol"},  // монгол
               {"\xD1\x85\xD1\x8D\xD0\xBB", 30, "hel"},                             // хэл
               {"\xD0\xBD\xD0\xBE\xD0\xBC", 20, "nom"},                             // ном
               {"1", 5, "1"}},
              "\xD1\x83\xD1\x83\xD0\xB4",  // ууд
              "\xD0\xB0\xD0\xB0\xD1\x80",  // аар
              "\xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB3\xD0\xBE\xD0\xBB"};
  }
  // Each enumerator returns above, so this is reached only by a value outside the enumeration or
  // by a new enumerator without a case.
  throw std::invalid_argument("unknown asset language");
}

bool is_chinese(AssetLanguage language) {
  return language == AssetLanguage::zh_v3 || language == AssetLanguage::zh_v5;
}

// The phrase of the first two words as the lexicon's extra string stores it.
std::string extra_phrase(const LanguageData& data) { return data.words[0].text + " " + data.words[1].text; }

// Gives the whole content of one file. The choice depends on the suffix alone; which files a
// language really has is decided by asset_suffixes. Rows that name w[0] to w[2] rely on the order
// in data_of.
std::string file_text(AssetLanguage language, const LanguageData& data, std::string_view suffix) {
  const std::vector<Word>& w = data.words;
  std::string t;
  if (suffix == "_suffix_raw.tsv") return w[0].text + "\t3\n" + w[1].text + "\t+4\n";
  if (suffix == "_block.tsv") {
    return "# phrases never learned\n" + w[1].text + " " + w[2].text + "\tblock_word\n" + w[2].text +
           "\tblock_assoc\n";
  }
  if (suffix == "_keymap.tsv") return "a\tq\t0.5\nq\ta\t0.25\n";
  if (suffix == "_suffix_table.tsv") {
    // Five columns, the second and fourth empty: the doubled TABs keep the later values in their
    // places. For Chinese the first row holds "de", nothing, "back", nothing, "10".
    return data.suffix_a + "\t\tback\t\t10\n" + data.suffix_b + "\t\tfront\t\t5\n";
  }
  if (suffix == "_translit.tsv") {
    // Covers the caller's extra words too; one without a key gets a row that ends right after its
    // TAB.
    for (const Word& word : w) t += word.text + "\t" + word.key + "\n";
    return t;
  }
  if (suffix == "_phrase_code.tsv") return "ab\t" + extra_phrase(data) + "\n";
  if (suffix == "_suffix_code.tsv") return data.suffix_a + "\tsa\n" + data.suffix_b + "\tsb\n";
  if (suffix == "_suffix_chain.tsv") return data.suffix_a + "\t" + data.suffix_b + "\n";
  if (suffix == "_phrase_wl.tsv") return extra_phrase(data) + "\n";
  if (suffix == "_merge.tsv") return w[1].text + "\t" + data.merge_right + "\n";
  if (suffix == "_gb2010.tsv") return "w\t" + w[0].text + "\t" + w[1].text + "\nn\t" + w[1].text + "\n";
  if (suffix == "_s2t.tsv") return "\xE5\x9B\xBD\t\xE5\x9C\x8B\n\xE5\xAD\xA6\t\xE5\xAD\xB8\n";  // 国 國, 学 學
  if (suffix == "_reading.tsv") {
    // These readings are spelled out for 中国 and 人, so they have to change together with the first
    // two Chinese words in data_of.
    return w[0].text + "\tzhong'guo\t1\n" + w[1].text + "\tren\t2\n";
  }
  if (suffix == "_segmentation.tsv") {
    // The segmentation parser refuses a zero count and a repeated word, so for zh_v5 an extra word
    // needs a count above 0 and a text that is not in the list yet.
    for (const Word& word : w) t += word.text + "\t" + std::to_string(word.count) + "\n";
    return t;
  }
  if (suffix == "_stem_bigram.tsv") return w[0].text + "\t" + w[1].text + "\t5\n" + w[0].text + "\t" + w[2].text + "\t2\n";
  if (suffix == "_num_bigram.tsv") return w[0].text + "\t4\n" + w[1].text + "\t1\n";
  (void)language;
  throw std::invalid_argument("no asset file with suffix " + std::string(suffix));
}


}  // namespace

std::string language_code(AssetLanguage language) { return data_of(language).code; }

// Ten files are common to the languages and two bigram files close each list, which makes 12 in
// general, 13 for mvf, 14 for zh_v3 and 15 for zh_v5. Only zh_v5 has a segmentation file.
std::vector<std::string> asset_suffixes(AssetLanguage language) {
  std::vector<std::string> suffixes = {"_suffix_raw.tsv", "_block.tsv",        "_keymap.tsv",    "_suffix_table.tsv",
                                       "_translit.tsv",   "_phrase_code.tsv",  "_suffix_code.tsv", "_suffix_chain.tsv",
                                       "_phrase_wl.tsv",  "_merge.tsv"};
  if (language == AssetLanguage::mvf) suffixes.emplace_back("_gb2010.tsv");
  if (is_chinese(language)) {
    suffixes.emplace_back("_s2t.tsv");
    suffixes.emplace_back("_reading.tsv");
  }
  if (language == AssetLanguage::zh_v5) suffixes.emplace_back("_segmentation.tsv");
  suffixes.emplace_back("_stem_bigram.tsv");
  suffixes.emplace_back("_num_bigram.tsv");
  return suffixes;
}

void damage_asset_file(const std::filesystem::path& path, AssetDamage damage) {
  // Handled before the file is read, because removal needs no content; removing a file that is not
  // there is no error. The other kinds rewrite the content that is read below.
  if (damage == AssetDamage::missing) {
    std::filesystem::remove(path);
    return;
  }
  std::string bytes = read_file(path);
  switch (damage) {
    case AssetDamage::not_utf8:
      bytes.push_back('\xFF');
      break;
    case AssetDamage::unparsable:
      bytes = "no tab here\n";
      break;
    case AssetDamage::truncated:
      // The division rounds down, so 9 bytes leave 4. The cut can fall inside a row or inside a
      // multi-byte character.
      bytes.resize(bytes.size() / 2);
      break;
    case AssetDamage::bad_magic:
      // A file shorter than four bytes is overwritten whole and grows to four: two bytes become
      // "XXXX".
      bytes.replace(0, std::min<std::size_t>(4, bytes.size()), "XXXX");
      break;
    // Already handled above; the case only keeps the switch complete.
    case AssetDamage::missing:
      break;
  }
  write_file(path, bytes);
}

AssetFolder build_asset_folder(AssetLanguage language, const std::filesystem::path& directory,
                               const AssetFolderOptions& options) {
  LanguageData data = data_of(language);
  // Appended at the end, so the first three positions still hold the language's own words.
  for (const AssetWord& word : options.extra_words) data.words.push_back({word.text, word.count, word.key});
  std::filesystem::create_directories(directory);
  AssetFolder folder{directory, directory / (data.code + ".imlx"), data.code, asset_suffixes(language)};

  ImlxTables tables;
  // Words and counts are parallel lists, filled in step: entry i of one belongs to entry i of the
  // other.
  for (const Word& word : data.words) {
    tables.words.push_back(word.text);
    tables.counts.push_back(word.count);
  }
  sort_words(tables);
  if (language == AssetLanguage::zh_v5) {
    // minimal_v5_tables is given only the words, so the counts are set aside and put back
    // afterwards. They are copied after sorting, because they have to match the sorted words.
    std::vector<std::uint32_t> counts = tables.counts;
    tables = minimal_v5_tables(tables.words);
    tables.counts = std::move(counts);
  }
  // Set after the step for zh_v5, which replaces the whole table and would discard earlier values.
  tables.version = data.version;
  tables.language = data.code;
  // The same phrase stands in the _phrase_code.tsv and _phrase_wl.tsv files, since both take it
  // from extra_phrase.
  tables.extras = {{extra_phrase(data), 7}};
  write_imlx(tables, folder.lexicon);

  for (const std::string& suffix : folder.suffixes) write_file(folder.file(suffix), file_text(language, data, suffix));
  // Damage comes after the writing, since a later write would restore the file.
  for (const auto& [suffix, damage] : options.damage) {
    const auto path = suffix == ".imlx" ? folder.lexicon : folder.file(suffix);
    // A suffix the language does not have is passed over, so one set of options serves different
    // languages: truncating "_gb2010.tsv" does nothing for bo.
    if (std::filesystem::exists(path) || damage == AssetDamage::missing) damage_asset_file(path, damage);
  }
  return folder;
}

}  // namespace tavn::testdata

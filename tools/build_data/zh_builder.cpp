// The zh folder: the lexicon with its n-gram rows, the reading assets and the
// simplified-to-traditional table.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "build_data/build_data.h"
#include "build_data/zh_input_preview_file.h"
#include "build_data/zh_ngrams.h"
#include "build_data/zh_vocabulary.h"

namespace tavn::builddata {
namespace {

struct CorpusPackage {
  const char* package;
  const char* licence;
  const char* use;
};

constexpr CorpusPackage kCorpusPackages[] = {
    {"manpages-zh", "GFDL-1.2+", "Chinese text of the manual pages, counted for the bigram and trigram rows"},
    {"libreoffice-help-zh-cn", "MPL-2.0", "Chinese text of the LibreOffice help, counted for the bigram and trigram rows"},
    {"debian-reference-zh-cn", "GPL-2+", "Chinese text of the Debian Reference, counted for the bigram and trigram rows"},
    {"fortunes-zh", "GPL-3.0+", "Chinese fortunes and classical poems, counted for the bigram and trigram rows"},
};

// Compiled into the engine (tools/gen/inline_mix_tables.py), listed because the zh pack is where
// a user meets them.
constexpr CorpusPackage kCompiledInPackages[] = {
    {"scowl", "SCOWL permissive licence (Kevin Atkinson and contributors; copy, modify and distribute with the notice)",
     "English words and their frequency ranks, compiled into the engine"},
    {"unicode-data", "Unicode License Agreement - Data Files and Software",
     "the Unicode character data behind the emoji compiled into the engine"},
    {"unicode-cldr-core", "Unicode-DFS-2016", "Chinese emoji keywords (CLDR annotations), compiled into the engine"},
};

NoticeSource notice_of(const BuildInputs& inputs, const CorpusPackage& package) {
  return {package.package, inputs.version_of(package.package), package.licence, package.use};
}

// A package listed already (unicode-data gives the readings too) gets the further use added.
void add_source(std::vector<NoticeSource>& sources, NoticeSource source) {
  for (NoticeSource& listed : sources) {
    if (listed.package == source.package) {
      listed.use += "; " + source.use;
      return;
    }
  }
  sources.push_back(std::move(source));
}

}  // namespace

LanguageBuild build_zh(const BuildInputs& inputs, const std::filesystem::path& folder) {
  const std::filesystem::path corpus = inputs.work / "zh_corpus.txt";
  if (!std::filesystem::is_regular_file(corpus)) {
    throw std::runtime_error("build_zh: the Chinese corpus is missing: " + corpus.string() +
                             " (written by tools/build_data/zh_corpus.py)");
  }
  const ZhVocabulary vocabulary = build_zh_vocabulary(inputs);
  if (vocabulary.words.empty()) throw std::runtime_error("build_zh: the Chinese vocabulary came out empty");
  const ZhLexiconReport lexicon = write_zh_lexicon(vocabulary.words, vocabulary.counts, corpus, folder);
  write_zh_reading_assets(vocabulary, folder);
  write_zh_s2t(inputs, folder);
  write_zh_input_preview(folder);

  LanguageBuild build;
  build.language = "zh";
  build.sources = zh_vocabulary_sources(inputs);
  for (NoticeSource& source : zh_s2t_sources(inputs)) add_source(build.sources, std::move(source));
  for (const CorpusPackage& package : kCorpusPackages) add_source(build.sources, notice_of(inputs, package));
  for (const CorpusPackage& package : kCompiledInPackages) add_source(build.sources, notice_of(inputs, package));

  const CorpusStats& text = lexicon.corpus;
  build.notes = {
      fmt::format("{} words with counts; lexicon version 5: the bigram and trigram rows as a source model "
                  "(discounted shares of each context, scaled to the words' counts, the rest left to the "
                  "lower order), the counts as its segmentation; zh_input_preview.bin derived from it",
                  vocabulary.words.size()),
      fmt::format("corpus: {} lines, {} runs of Chinese characters, {} characters cut into {} words ({} pieces "
                  "outside the vocabulary)",
                  text.lines, text.sentences, text.characters, text.words, text.unknown_words),
      fmt::format("bigrams: {} kept in {} rows of {} seen; trigrams: {} kept in {} rows of {} seen (n-grams seen "
                  "once are left to the backoff)",
                  lexicon.bigrams_kept, lexicon.bigram_rows, lexicon.bigrams_seen, lexicon.trigrams_kept,
                  lexicon.trigram_rows, lexicon.trigrams_seen),
      fmt::format("rows: counts discounted by {:.4f} (bigrams) and {:.4f} (trigrams) and scaled per word to the "
                  "word counts' shares; a word's probability is its row share plus the row's rest times the lower "
                  "order",
                  lexicon.bigram_discount, lexicon.trigram_discount),
  };
  return build;
}

}  // namespace tavn::builddata

// SPDX-License-Identifier: Apache-2.0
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
#include "build_data/zh_open_gram.h"
#include "build_data/zh_open_gram_mix.h"
#include "build_data/zh_vocabulary.h"

namespace tavn::builddata {
namespace {

struct CorpusPackage {
  const char* package;
  const char* licence;
  const char* use;
};

constexpr CorpusPackage kCorpusPackages[] = {
    {"sunpinyin-data", "CC-BY-SA-3.0 (open-gram: MDBG, Kov Chai, virus huo, Tinyfool)",
     "the open-gram language model: its words, unigrams, bigrams and trigrams (lm_sc.t3g, printed by "
     "sunpinyin-utils' tslminfo, with the word table of pydict_sc.bin), mixed into the counts and the bigram and "
     "trigram rows"},
    {"manpages-zh", "GFDL-1.2+", "Chinese text of the manual pages, counted for the bigram and trigram rows"},
    {"libreoffice-help-zh-cn", "MPL-2.0", "Chinese text of the LibreOffice help, counted for the bigram and trigram rows"},
    {"libreoffice-l10n-zh-cn", "MPL-2.0",
     "Chinese translations of the LibreOffice interface, counted for the bigram and trigram rows"},
    {"debian-reference-zh-cn", "GPL-2+", "Chinese text of the Debian Reference, counted for the bigram and trigram rows"},
    {"debian-faq-zh-cn",
     "permission notice of Software in the Public Interest (copies and modified copies with the notice kept)",
     "Chinese text of the Debian FAQ, counted for the bigram and trigram rows"},
    {"maint-guide-zh-cn", "GPL-2+",
     "Chinese text of the Debian New Maintainers' Guide, counted for the bigram and trigram rows"},
    {"debian-edu-doc-zh-cn", "GPL-2+",
     "Chinese text of the Debian Edu manuals, counted for the bigram and trigram rows"},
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
  const OpenGramModel open_gram =
      read_open_gram(inputs.work / "open_gram" / "pydict_sc.bin", inputs.work / "open_gram" / "lm_sc.txt");
  const ZhVocabulary vocabulary = build_zh_vocabulary(inputs, &open_gram);
  if (vocabulary.words.empty()) throw std::runtime_error("build_zh: the Chinese vocabulary came out empty");
  // Measured on held-out text of the corpus and the everyday sentences (tavn-zh-eval): the corpus
  // words' frequencies at 0.3 of the unigram and every n-gram it has, singletons too, since the
  // open-gram rows now fill in what a small corpus lacks.
  const OpenGramMix mix{.corpus_half_weight = 20.0, .open_gram_evidence_ratio = 1.0, .corpus_unigram_share = 0.3};
  const NgramPruning pruning{.min_bigram_count = 1, .min_trigram_count = 1};
  const ZhLexiconReport lexicon =
      write_zh_lexicon(vocabulary.words, vocabulary.counts, corpus, folder, pruning, true, &open_gram, &mix);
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
      fmt::format("{} words with counts (jieba's and the open-gram unigrams', {:.2f} : {:.2f}, with the corpus "
                  "words' frequencies at {:.2f}); lexicon version 5: the bigram and trigram rows as a source model, "
                  "the counts as its segmentation; zh_input_preview.bin derived from it",
                  vocabulary.words.size(), 1.0 - kOpenGramUnigramShare, kOpenGramUnigramShare,
                  mix.corpus_unigram_share),
      fmt::format("corpus: {} lines, {} runs of Chinese characters, {} characters cut into {} words ({} pieces "
                  "outside the vocabulary); a tenth of its lines is held out for measuring conversion",
                  text.lines, text.sentences, text.characters, text.words, text.unknown_words),
      fmt::format("corpus n-grams: {} bigrams and {} trigrams, discounted by {:.4f} and {:.4f}", lexicon.bigrams_seen,
                  lexicon.trigrams_seen, lexicon.bigram_discount, lexicon.trigram_discount),
      fmt::format("open-gram: {} bigrams and {} trigrams carried over, conditioned on a word following and turned "
                  "from back-off weights into the rows' rests; mixed with the corpus rows per context into {} "
                  "bigram rows and {} trigram rows",
                  lexicon.open_gram_bigrams, lexicon.open_gram_trigrams, lexicon.bigram_rows, lexicon.trigram_rows),
  };
  return build;
}

}  // namespace tavn::builddata

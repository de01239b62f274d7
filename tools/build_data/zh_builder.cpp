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
#include "build_data/zh_corpus_sources.h"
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

// The corpus packages' own entries come from zh_corpus.py's notices file, beside its sources.
constexpr CorpusPackage kModelPackages[] = {
    {"sunpinyin-data", "CC-BY-SA-3.0 (open-gram: MDBG, Kov Chai, virus huo, Tinyfool)",
     "the open-gram language model: its words, unigrams, bigrams and trigrams (lm_sc.t3g, printed by "
     "sunpinyin-utils' tslminfo, with the word table of pydict_sc.bin), mixed into the counts and the bigram and "
     "trigram rows"},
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

// The training files of the sources counted, each checked before the slow work starts.
std::vector<std::filesystem::path> training_files(const BuildInputs& inputs,
                                                  const std::vector<const ZhCorpusSource*>& counted) {
  std::vector<std::filesystem::path> files;
  for (const ZhCorpusSource* source : counted) {
    files.push_back(zh_training_file(inputs.work, source->id));
    if (!std::filesystem::is_regular_file(files.back())) {
      throw std::runtime_error("build_zh: the Chinese corpus of source '" + source->id +
                               "' is missing: " + files.back().string() + " (written by tools/build_data/zh_corpus.py)");
    }
  }
  return files;
}

std::string counted_ids(const std::vector<const ZhCorpusSource*>& counted) {
  std::string ids;
  for (const ZhCorpusSource* source : counted) ids += (ids.empty() ? "" : ", ") + source->id;
  return ids.empty() ? "none" : ids;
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
  const std::filesystem::path manifest = zh_sources_file(inputs.work);
  if (!std::filesystem::is_regular_file(manifest)) {
    throw std::runtime_error("build_zh: the Chinese corpus sources are missing: " + manifest.string() +
                             " (written by tools/build_data/zh_corpus.py)");
  }
  const std::vector<ZhCorpusSource> sources = read_zh_sources(manifest);
  const std::vector<const ZhCorpusSource*> counted = counted_zh_sources(sources, inputs.zh_leave_out);
  const std::vector<std::filesystem::path> corpus = training_files(inputs, counted);
  const std::vector<ZhSourceNotice> source_notices =
      counted_source_notices(read_zh_source_notices(zh_source_notices_file(inputs.work)), counted);
  const OpenGramModel open_gram =
      read_open_gram(inputs.work / "open_gram" / "pydict_sc.bin", inputs.work / "open_gram" / "lm_sc.txt");
  const ZhVocabulary vocabulary = build_zh_vocabulary(inputs, &open_gram);
  if (vocabulary.words.empty()) throw std::runtime_error("build_zh: the Chinese vocabulary came out empty");
  // Measured with each source left out in turn and on the everyday sentences (tavn-zh-eval loso):
  // the corpus words' frequencies at 0.4 of the unigram, no source giving more than a fifth of
  // them (a higher share turns everyday 他 into the manuals' 它), and every n-gram the corpus has,
  // singletons too, since the open-gram rows fill in what a small corpus lacks.
  const OpenGramMix mix{.corpus_half_weight = 20.0,
                        .open_gram_evidence_ratio = 1.0,
                        .corpus_unigram_share = 0.4,
                        .corpus_source_cap = 0.2};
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
  for (const CorpusPackage& package : kModelPackages) add_source(build.sources, notice_of(inputs, package));
  for (const ZhSourceNotice& notice : source_notices) {
    add_source(build.sources, {notice.package, inputs.version_of(notice.package), notice.licence, notice.use});
  }
  for (const CorpusPackage& package : kCompiledInPackages) add_source(build.sources, notice_of(inputs, package));

  const CorpusStats& text = lexicon.corpus;
  build.notes = {
      fmt::format("{} words with counts (jieba's and the open-gram unigrams', {:.2f} : {:.2f}, with the corpus "
                  "words' frequencies at {:.2f}, no source giving more than {:.2f} of them); lexicon version 5: the "
                  "bigram and trigram rows as a source model, the counts as its segmentation; zh_input_preview.bin "
                  "derived from it",
                  vocabulary.words.size(), 1.0 - kOpenGramUnigramShare, kOpenGramUnigramShare,
                  mix.corpus_unigram_share, mix.corpus_source_cap),
      fmt::format("corpus: {} lines, {} runs of Chinese characters, {} characters cut into {} words ({} pieces "
                  "outside the vocabulary); a tenth of its lines is held out for measuring conversion",
                  text.lines, text.sentences, text.characters, text.words, text.unknown_words),
      fmt::format("corpus sources counted: {}{}", counted_ids(counted),
                  inputs.zh_leave_out.empty() ? std::string()
                                              : "; left out for measuring: " + inputs.zh_leave_out),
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

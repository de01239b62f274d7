// SPDX-License-Identifier: Apache-2.0
// The rows of Chinese prediction requests on the default zh pack (skipped without it, or when its
// bytes differ from the pack the digests were recorded on), compared byte for byte with digests
// recorded before the search was last reworked: texts, tokens, every endpoint of the probability,
// utility and gain intervals, scores, has_more and the count of exactly ordered rows. Speed work
// must leave every byte as it was.
//
// The corpora: the benchmark's 200 host texts with nine rows; a fifth of them away from the
// document start with 24 rows, which walks the tree deeper; a tenth with traditional rows.
//
//   TAVN_GOLDEN_WRITE=1   rewrites the digest file in the source tree instead of comparing
//   TAVN_GOLDEN_DUMP=dir  also writes every request's rows in full to dir/<corpus>.txt, for diffing
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/prediction_hosts.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;
const std::filesystem::path kGoldenDir = TAVN_GOLDEN_DIR;

struct GoldenRequest {
  PredictionContext context;
  std::uint64_t desired = 9;
  std::uint8_t flags = 0;
};

std::string bits(double v) {
  char out[20];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return out;
}

std::string scaled(const ScaledNumber& x) { return bits(x.significand) + "p" + std::to_string(x.exponent); }

std::string interval(const ScaledInterval& x) { return "[" + scaled(x.lo) + "," + scaled(x.hi) + "]"; }

std::string label(const GoldenRequest& r) {
  return r.context.text + " start=" + (r.context.document_start ? "1" : "0") + " n=" + std::to_string(r.desired) +
         " flags=" + std::to_string(r.flags);
}

std::string run_and_dump(const EngineView& view, const GoldenRequest& r) {
  std::string out = label(r) + '\n';
  const auto output = predict_chinese(view, r.context, r.desired, r.flags, nullptr);
  if (!output) return out + "failed " + std::string(output.error().code()) + '\n';
  out += "has_more=" + std::to_string(output->has_more) + " exact_rows=" + std::to_string(output->exact_rows) + '\n';
  for (const PredictionResultRow& row : output->rows) {
    out += " " + row.text + " |";
    for (const std::string& token : row.tokens) out += ' ' + token;
    out += " | p=" + interval(row.probability) + " u=" + interval(row.utility) + " g=" + interval(row.marginal_gain) +
           " s=" + bits(row.score) + '\n';
  }
  return out;
}

std::string digest_hex(const std::string& text) {
  const Sha256Digest d = sha256_bytes(as_bytes(text));
  return hex_lower(ByteSpan(d.data(), d.size()));
}

std::vector<GoldenRequest> host_corpus() {
  std::vector<GoldenRequest> corpus;
  for (const PredictionContext& host : testdata::prediction_host_texts()) corpus.push_back({host});
  return corpus;
}

std::vector<GoldenRequest> deep_corpus() {
  std::vector<GoldenRequest> corpus;
  const std::vector<PredictionContext> hosts = testdata::prediction_host_texts();
  for (std::size_t i = 0; i < hosts.size(); i += 5) corpus.push_back({{hosts[i].text, false}, 24});
  return corpus;
}

std::vector<GoldenRequest> traditional_corpus() {
  std::vector<GoldenRequest> corpus;
  const std::vector<PredictionContext> hosts = testdata::prediction_host_texts();
  for (std::size_t i = 3; i < hosts.size(); i += 10) corpus.push_back({hosts[i], 9, 1});
  return corpus;
}

class PredictionGolden : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) return;
    auto digest = file_sha256_hex(kPackDir / "zh.imp");
    ASSERT_TRUE(digest.has_value()) << digest.error();
    source_ = "zh.imp " + *digest;
    data_ = std::make_unique<testdata::TempDir>();
    NullLogSink log;
    auto zh = load_installed_language(PackDirs{kPackDir, data_->path() / "packs"}, "zh", log);
    ASSERT_TRUE(zh.has_value()) << zh.error();
    zh_ = std::make_unique<LoadedLanguage>(std::move(*zh));
    // Published first, as the benchmark does: requests then share it.
    auto index = static_index_for(*zh_->handle.engine, nullptr);
    ASSERT_TRUE(index.has_value()) << index.error().code();
  }
  static void TearDownTestSuite() {
    zh_.reset();
    data_.reset();
  }
  void SetUp() override {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no packs in " << kPackDir;
    ASSERT_NE(zh_, nullptr);
  }

  // The digest file: a first line "source <pack>", then "<label>\t<digest>".
  static void check(const std::string& name, const std::vector<GoldenRequest>& corpus) {
    const std::filesystem::path file = kGoldenDir / ("prediction_" + name + ".tsv");
    const EngineView view = engine_view(zh_->handle);
    std::string written = "source " + source_ + "\n";
    std::vector<std::string> lines;
    std::ofstream full;
    if (const char* dir = std::getenv("TAVN_GOLDEN_DUMP")) {
      full.open(std::filesystem::path(dir) / ("prediction_" + name + ".txt"), std::ios::binary);
    }
    for (const GoldenRequest& r : corpus) {
      const std::string dump = run_and_dump(view, r);
      if (full.is_open()) full << dump;
      lines.push_back(label(r) + '\t' + digest_hex(dump));
      written += lines.back() + '\n';
    }
    if (std::getenv("TAVN_GOLDEN_WRITE") != nullptr) {
      std::ofstream out(file, std::ios::binary);
      out << written;
      ASSERT_TRUE(out.good()) << file;
      GTEST_SKIP() << "rewrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no digests in " << file << ": run with TAVN_GOLDEN_WRITE=1 on the last good build";
    std::string line;
    std::getline(in, line);
    if (line != "source " + source_) GTEST_SKIP() << file << " was recorded on " << line << ", not on " << source_;
    std::vector<std::string> expected;
    while (std::getline(in, line)) expected.push_back(line);
    ASSERT_EQ(expected.size(), lines.size()) << "the corpus changed size";
    std::size_t reported = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == expected[i]) continue;
      const std::string dump = reported++ < 3 ? run_and_dump(view, corpus[i]) : std::string();
      ADD_FAILURE() << "request " << i << " differs: expected " << expected[i] << "\n  got " << lines[i] << '\n'
                    << dump;
    }
  }

  static inline std::string source_;
  static inline std::unique_ptr<testdata::TempDir> data_;
  static inline std::unique_ptr<LoadedLanguage> zh_;
};

TEST_F(PredictionGolden, BenchmarkHostTexts) { check("hosts", host_corpus()); }
TEST_F(PredictionGolden, DeeperSearchesAwayFromTheDocumentStart) { check("deep", deep_corpus()); }
TEST_F(PredictionGolden, TraditionalRows) { check("traditional", traditional_corpus()); }

}  // namespace
}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include <fstream>
#include <stdexcept>

#include "build_data/zh_vocabulary.h"
#include "ime_core/base/f64_text.h"

namespace tavn::builddata {

namespace {

// Writes a vocabulary's readings as two tab-separated files, one with word and spelling, the other
// with the weight added. Both texts grow in step, line for line, and go to disk in chunks.
// Opening, and closing through finish, each throw when the stream has failed.
std::ofstream open_for_writing(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return out;
}

// Closing flushes what is still buffered, so the state is tested only afterwards; a failure of an
// earlier write is still set and is caught here too.
void finish(std::ofstream& out, const std::filesystem::path& path) {
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void write_zh_reading_assets(const ZhVocabulary& vocabulary, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto translit_path = folder / "zh_translit.tsv";
  const auto reading_path = folder / "zh_reading.tsv";
  std::ofstream translit = open_for_writing(translit_path);
  std::ofstream reading = open_for_writing(reading_path);
  std::string translit_text;
  std::string reading_text;
  for (std::size_t w = 0; w < vocabulary.words.size(); ++w) {
    const std::string& word = vocabulary.words[w];
    for (const ZhReading& r : vocabulary.readings[w]) {
      translit_text.append(word).append("\t").append(r.spelling).append("\n");
      reading_text.append(word).append("\t").append(r.spelling).append("\t");
      append_f64_text(reading_text, r.weight, false);  // shortest digits that read back exactly
      reading_text.append("\n");
    }
    // Checked once per word and on one buffer only, so a chunk may run past 1 MiB.
    if (translit_text.size() > (1u << 20)) {
      translit << translit_text;
      reading << reading_text;
      translit_text.clear();
      reading_text.clear();
    }
  }
  translit << translit_text;
  reading << reading_text;
  finish(translit, translit_path);
  finish(reading, reading_path);
}

}  // namespace tavn::builddata

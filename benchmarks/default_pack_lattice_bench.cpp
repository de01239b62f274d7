// SPDX-License-Identifier: Apache-2.0
// The syllable lattice alone on the default zh pack that tools/build-data made (skipped without
// it): every key prefix of the everyday Chinese texts, parsed beforehand as a realtime query
// parses them, built on one worker so that the time is the CPU time of the rows.
// Also reports a digest of every lattice built, so that a speed change can be checked for equal
// rows in seconds before the golden corpus runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/zh_lattice/syllable_lattice.h"
#include "default_zh_pack.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

struct Prefixes {
  std::vector<KeyParse> letters;
  std::vector<KeyParse> digits;
};

struct PackSetup {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
  Prefixes prefixes;
  std::string error;
};

void add_prefixes(const EngineHandle& handle, std::string_view keys, ChineseInputLayout layout,
                  std::vector<KeyParse>& out) {
  for (std::size_t n = 1; n <= keys.size(); ++n) {
    auto parse = reparse_prefix(handle, keys.substr(0, n), layout, 0, nullptr);
    if (parse && *parse) out.push_back(std::move(**parse));
  }
}

PackSetup& pack_setup() {
  static PackSetup s;
  static const bool loaded_once = [] {
    auto loaded = bench::load_default_zh(s.data.path(), bench::PackStart::cold);
    if (!loaded) {
      s.error = loaded.error();
      return false;
    }
    s.zh = std::move(*loaded);
    for (const testdata::TypedText& typed : testdata::kEverydayChinese) {
      add_prefixes(s.zh->handle, typed.keys, ChineseInputLayout::letters, s.prefixes.letters);
      add_prefixes(s.zh->handle, map_layout_letters(typed.keys, ChineseInputLayout::digits),
                   ChineseInputLayout::digits, s.prefixes.digits);
    }
    return true;
  }();
  (void)loaded_once;
  return s;
}

std::uint64_t mix(std::uint64_t h, std::string_view bytes) {
  return fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), h);
}

template <class T>
std::uint64_t mix_value(std::uint64_t h, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  return mix(h, std::string_view(bytes, sizeof(T)));
}

std::uint64_t digest_rows(std::uint64_t h, const std::vector<LatticeRow>& rows) {
  for (const LatticeRow& row : rows) {
    h = mix_value(h, row.start);
    h = mix_value(h, row.end);
    h = mix_value(h, row.word);
    h = mix(h, row.text.data() != nullptr ? row.text : std::string_view("-"));
    h = mix_value(h, row.score);
    h = mix_value(h, row.ends);
    h = mix_value(h, row.flags.cls);
    h = mix_value(h, packed_row_flags(row));
    h = mix_value(h, row.overflow);
    h = mix_value(h, row.exact);
    const std::size_t pieces = row.segments.size();
    h = mix_value(h, pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
      const InputSegment& segment = *row.segments[i];
      h = mix_value(h, segment.start);
      h = mix_value(h, segment.end);
      h = mix(h, segment.text);
    }
  }
  return h;
}

// Builds the lattice of every stride-th prefix.
void build_lattices(benchmark::State& state, ChineseInputLayout layout, std::size_t stride) {
  PackSetup& s = pack_setup();
  if (!s.zh) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::vector<KeyParse>& parses =
      layout == ChineseInputLayout::letters ? s.prefixes.letters : s.prefixes.digits;
  std::uint64_t digest = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    digest = kFnv1a64Offset;
    rows = 0;
    for (std::size_t i = 0; i < parses.size(); i += stride) {
      const KeyParse& parse = parses[i];
      auto lattice = build_lattice_on_workers(s.zh->handle, parse, layout, nullptr, 1);
      if (!lattice) {
        state.SkipWithError(lattice.error().c_str());
        return;
      }
      digest = digest_rows(digest_rows(digest, lattice->span_rows), lattice->first_word_rows);
      rows += lattice->span_rows.size() + lattice->first_word_rows.size();
    }
  }
  state.counters["queries"] = static_cast<double>((parses.size() + stride - 1) / stride);
  state.counters["rows"] = static_cast<double>(rows);
  std::fprintf(stderr, "%s/%zu digest %016llx\n", layout == ChineseInputLayout::letters ? "letters" : "digits", stride,
               static_cast<unsigned long long>(digest));
}

void BM_LatticeEverydayLettersDefaultPack(benchmark::State& state) {
  build_lattices(state, ChineseInputLayout::letters, 1);
}
BENCHMARK(BM_LatticeEverydayLettersDefaultPack)->Unit(benchmark::kMillisecond);

// Digit keys take some twenty times longer: Arg(8) builds every eighth prefix, for quick turns.
void BM_LatticeEverydayDigitsDefaultPack(benchmark::State& state) {
  build_lattices(state, ChineseInputLayout::digits, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_LatticeEverydayDigitsDefaultPack)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

// SPDX-License-Identifier: Apache-2.0
// The message codecs on the road of one key press: reading a KeyEvent that carries 64 UTF-16
// units of host text, and writing a KeyResponse with a page of 9 candidates; then a client
// reading that reply, and the largest reply a frame can hold.
#include <benchmark/benchmark.h>

#include <string>

#include "ipc/message_codecs.h"

namespace {

std::string key_event_text() {
  tavn::request::KeyEvent key;
  key.vk = 0x4E;
  key.scan = 0x31;
  key.mods = 8;
  key.lang_hint = "zh";
  key.host_utf16 = tavn::Utf16Text{};
  for (int i = 0; i < 64; ++i) key.host_utf16->push_back(static_cast<std::uint16_t>(0x4E00 + i * 37));
  key.document_start = true;
  std::string text;
  if (!tavn::serialize_request(key, text)) std::abort();
  return text;
}

tavn::Response key_response() {
  tavn::response::KeyResponse r;
  r.eaten = true;
  r.composing = "ni'hao'shi'jie";
  r.candidates = std::vector<tavn::Cand>{};
  const char* texts[] = {"你好世界", "你好", "拟好", "逆", "你", "尼", "泥", "呢", "妮"};
  for (int i = 0; i < 9; ++i) {
    r.candidates->push_back(tavn::Cand{texts[i], -3.25 - i * 1.7182818, std::to_string(i + 1), std::nullopt});
  }
  r.candidates_visible = true;
  r.candidate_revision = 1234567;
  r.commit_token = 98765;
  r.has_more = true;
  r.page_count = 4;
  return r;
}

void BM_DecodeKeyEventEncodeKeyResponse(benchmark::State& state) {
  const std::string request = key_event_text();
  const tavn::Response response = key_response();
  std::string out;
  out.reserve(2048);
  for (auto _ : state) {
    auto read = tavn::decode_request(request);
    benchmark::DoNotOptimize(read);
    out.clear();
    tavn::encode_response(response, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DecodeKeyEventEncodeKeyResponse);

void BM_DecodeKeyEvent(benchmark::State& state) {
  const std::string request = key_event_text();
  for (auto _ : state) {
    auto read = tavn::decode_request(request);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_DecodeKeyEvent);

// The strict JSON reader's share of BM_DecodeKeyEvent: parsing the text as the codecs ask (the
// host text's units kept as one text) and freeing the tree.
void BM_ParseKeyEventJson(benchmark::State& state) {
  const std::string request = key_event_text();
  const tavn::JsonParseOptions options{.max_depth = 127, .compact_number_arrays = true};
  for (auto _ : state) {
    auto value = tavn::parse_json(request, options);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseKeyEventJson);

// The same with a node for every unit, as other formats read their arrays.
void BM_ParseKeyEventJsonNodePerNumber(benchmark::State& state) {
  const std::string request = key_event_text();
  for (auto _ : state) {
    auto value = tavn::parse_json(request);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseKeyEventJsonNodePerNumber);

void BM_EncodeKeyResponse(benchmark::State& state) {
  const tavn::Response response = key_response();
  std::string out;
  out.reserve(2048);
  for (auto _ : state) {
    out.clear();
    tavn::encode_response(response, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeKeyResponse);

void BM_DecodeKeyResponse(benchmark::State& state) {
  std::string text;
  tavn::encode_response(key_response(), text);
  for (auto _ : state) {
    auto read = tavn::decode_response(text);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_DecodeKeyResponse);

// A KeyBatch of key responses just under the 1 MiB frame limit.
void BM_DecodeMebibyteKeyBatch(benchmark::State& state) {
  constexpr std::size_t kFrameLimit = 1 << 20;
  std::string one;
  tavn::encode_response(key_response(), one);
  // Each element is the reply's text and a comma; the batch's own members take a few dozen bytes.
  tavn::response::KeyBatch batch{true,
                                 std::vector<tavn::Response>((kFrameLimit - 64) / (one.size() + 1), key_response())};
  std::string text;
  tavn::encode_response(batch, text);
  if (text.size() > kFrameLimit) std::abort();
  for (auto _ : state) {
    auto read = tavn::decode_response(text);
    if (!read) std::abort();
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeMebibyteKeyBatch)->Unit(benchmark::kMillisecond);

}  // namespace

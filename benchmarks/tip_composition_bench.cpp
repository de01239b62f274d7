// SPDX-License-Identifier: Apache-2.0
// A composing text rewritten in a long document, as each key of a composition does: SetText of 12
// characters at the end of 2,000 inside one synchronous write session of the simulated host,
// guard, range write, composing attribute and caret included. Median at most 20 us. The host's
// own share (the session and a bare range write of the same text) is measured apart.
// Run pinned, e.g. taskset -c 2 build/benchmarks/tip_composition_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "sim/host.h"
#include "edit_session.h"
#include "sim/ranges.h"
#include "text_service.h"
#include "tip/tsf/tsf_types.h"
#include "tip_log.h"

namespace tavn {
namespace {

using tip::CTextService;

constexpr std::size_t kDocumentLength = 2000;
const std::u16string kTexts[2] = {u"nihaoshijiea", u"nihaoshijieb"};

// A text service over a channel that never connects: composing does not talk to the service.
tip::PipeClientSystem silent_pipe() {
  tip::PipeClientSystem system = tip::real_pipe_client_system();
  system.identity = [] { return tip::PrimaryIdentity::LocalSystem; };
  return system;
}

struct ComposingDocument {
  ComposingDocument() {
    tip::init_log_file_over(std::nullopt);
    service = new CTextService(silent_pipe());
    if (!host.activate_text_service(service, 0)) throw std::runtime_error("activation failed");
    context = host.focus_new_document(std::u16string(kDocumentLength, u'字'));
    context->set_selection(kDocumentLength, kDocumentLength);
  }
  ~ComposingDocument() {
    (void)context->terminate_all_compositions();
    (void)host.unload_text_service();
    service->Release();
  }
  com::HRESULT session(const std::function<com::HRESULT(tsf::TfEditCookie)>& body) {
    return tip::RunSyncWriteSession(context.get(), host.client_id(), body);
  }

  sim::SimHost host;
  CTextService* service = nullptr;
  com::ComPtr<sim::SimContext> context;
};

void BM_TipCompositionSetText(benchmark::State& state) {
  ComposingDocument document;
  std::size_t turn = 0;
  for (auto _ : state) {
    const std::u16string& text = kTexts[turn++ & 1];
    const com::HRESULT result = document.session([&](tsf::TfEditCookie cookie) {
      return document.service->composition().SetText(document.context.get(), cookie, text, 0);
    });
    if (result != com::S_OK) state.SkipWithError("SetText failed");
  }
}
BENCHMARK(BM_TipCompositionSetText);

// The host's share: the same session and a write of the same text through a range it made.
void BM_TipCompositionHostShare(benchmark::State& state) {
  ComposingDocument document;
  const auto range = com::ComPtr<tsf::ITfRange>::adopt(
      sim::SimRange::create(*document.context, {kDocumentLength, kDocumentLength + 12}).detach());
  document.context->replace_text(kDocumentLength, kDocumentLength, kTexts[0]);
  std::size_t turn = 0;
  for (auto _ : state) {
    const std::u16string& text = kTexts[turn++ & 1];
    const com::HRESULT result = document.session([&](tsf::TfEditCookie cookie) {
      return range->SetText(cookie, 0, text.data(), static_cast<tsf::LONG>(text.size()));
    });
    if (result != com::S_OK) state.SkipWithError("SetText failed");
  }
}
BENCHMARK(BM_TipCompositionHostShare);

}  // namespace
}  // namespace tavn

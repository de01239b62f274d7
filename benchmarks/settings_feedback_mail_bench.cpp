// SPDX-License-Identifier: Apache-2.0
// What one click on the feedback row costs: building the body, the clipboard form and the
// percent-encoded mail link from the settings.
#include <benchmark/benchmark.h>

#include "window/feedback_mail.h"

namespace {

void BM_BuildFeedbackMail(benchmark::State& state) {
  const tavn::Settings settings;
  const tavn::UiTables texts = tavn::ui_string_tables(tavn::UiLanguage::Zh);
  for (auto _ : state) {
    tavn::settings_window::FeedbackMail mail = tavn::settings_window::build_feedback_mail(settings, texts, true);
    benchmark::DoNotOptimize(mail.link.data());
  }
}
BENCHMARK(BM_BuildFeedbackMail);

}  // namespace

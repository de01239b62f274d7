// SPDX-License-Identifier: Apache-2.0
// The settings program's sign-in flow as the user waits for it: the code asked for, the sign-in
// with it (the device identity read, the reply read, account.bin written under the account mutex)
// and the profile read afterwards, each a job body with an agent of its own (a new TLS connection,
// as every job makes), against the fake API's canned answers over loopback TLS. The target is well
// under a second per flow, the time a person waits after pressing "Sign in".
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <variant>

#include "control/account_jobs.h"
#include "loopback_server/fake_api.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;
namespace ev = settings_control::job_event;

void BM_SignInFlow(benchmark::State& state) {
  const testdata::TempDir dir;
  const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
  testdata::write_file(dir.file("ca.pem"), certificate.ca_pem);
  ::setenv("TAVN_DATA_DIR", dir.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  ::setenv("TAVN_EXTRA_CA_FILE", dir.file("ca.pem").c_str(), 1);
  testdata::FakeApi api(TAVN_FAKE_API_EXAMPLE);
  testdata::LoopbackHttpServer server([&api](const testdata::LoopbackRequest& request) { return api.answer(request); },
                                      testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem});
  const std::string base = server.base_url();
  for (auto _ : state) {
    const settings_control::JobEvent sent = settings_control::send_sms_code({base, "13800138000"});
    const settings_control::JobEvent signed_in = settings_control::verify_sms_code({base, "13800138000", "123456"});
    if (!std::get<ev::SignInStep>(sent.payload).sent || signed_in.kind() != settings_control::JobEventKind::AccountChanged) {
      state.SkipWithError(("sign-in failed: " + sent.message + " / " + signed_in.message).c_str());
      return;
    }
    const settings_control::JobEvent profile = settings_control::profile_job({base, "token", 1});
    benchmark::DoNotOptimize(profile);
  }
}
BENCHMARK(BM_SignInFlow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

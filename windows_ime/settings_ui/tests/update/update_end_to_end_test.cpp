// The whole install with real processes and the program's own wiring: the loopback API offers
// 1.2.0 with a signed installer that registers the new version in the machine hive and puts in a
// stand-in settings program, which opens the instance channel of marker 20401 when started on the
// about page. The run ends with the new window shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../../../service/tests/dirs/scoped_env.h"
#include "../../../updater/tests/signing_key.h"
#include "loopback_server/loopback_server.h"
#include "net/release_manifest.h"
#include "net/sha256_hex.h"
#include "temp_dir/temp_dir.h"
#include "update/update_flow_env.h"
#include "update_flow_fixture.h"

namespace tavn::settings_update {
namespace {

namespace fs = std::filesystem;

// The new version's settings program: checks its arguments, opens the instance socket of marker
// 20401 and keeps it until the test leaves a "close" file (at most 20 s).
std::string stand_in_settings(const fs::path& runtime, const fs::path& close_file) {
  return "#!/usr/bin/env python3\n"
         "import os, socket, sys, time\n"
         "if sys.argv[1:] != ['--page', 'about']: sys.exit(4)\n"
         "s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)\n"
         "path = '" + runtime.string() + "/TavnTypeSettingsInstance_%d_20401' % os.getuid()\n"
         "s.bind(path)\n"
         "os.chmod(path, 0o600)\n"
         "deadline = time.time() + 20\n"
         "while time.time() < deadline and not os.path.exists('" + close_file.string() + "'): time.sleep(0.05)\n"
         "os.unlink(path)\n"
         "open('" + close_file.string() + ".done', 'w').close()\n";
}

TEST(UpdateEndToEnd, TheConfirmedReleaseIsInstalledAndTheNewVersionsWindowShown) {
  const testdata::TempDir root;
  const fs::path data = root.path() / "data", install = root.path() / "install", registry = root.path() / "reg";
  const fs::path runtime = root.path() / "run", close_file = root.path() / "close";
  for (const fs::path& folder : {data, install, registry, runtime}) fs::create_directories(folder);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  testdata::write_file(root.path() / "ca.pem", testing::loopback_certificate().ca_pem);
  const testdata::ScopedEnv data_env("TAVN_DATA_DIR", data.c_str());
  const testdata::ScopedEnv install_env("TAVN_INSTALL_DIR", install.c_str());
  const testdata::ScopedEnv registry_env("TAVN_REGISTRY_DIR", registry.c_str());
  const testdata::ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime.c_str());
  const testdata::ScopedEnv ca_env("TAVN_EXTRA_CA_FILE", (root.path() / "ca.pem").c_str());

  const updater::testing::SigningKey key;
  testdata::write_file(install / "update-signing.pem", key.public_pem());
  testdata::write_file(registry / "machine-registry.json",
                       R"({"SOFTWARE\\TavnType": {"Version": "1.1.99", "InstallDir": ")" + install.string() + "\"}}");
  const std::string installer =
      "#!/bin/sh\n"
      "cat > '" + (install / "tavn_settings").string() + "' <<'PROGRAM'\n" + stand_in_settings(runtime, close_file) +
      "PROGRAM\n"
      "chmod 700 '" + (install / "tavn_settings").string() + "'\n"
      "printf '%s' '{\"SOFTWARE\\\\TavnType\": {\"Version\": \"1.2.0\", \"InstallDir\": \"" + install.string() +
      "\"}}' > '" + (registry / "machine-registry.json").string() + "'\n"
      "echo 0 >&3\n";
  const std::string signature = key.sign(installer);

  ReleaseInfo release;
  testdata::LoopbackHttpServer server(
      [&](const testdata::LoopbackRequest& r) {
        if (r.target == kManifestPath) {
          std::string entry;
          append_release_json(entry, release);
          return testdata::LoopbackReply(200, "{\"windows_mongolian\":" + entry + "}");
        }
        if (r.target.ends_with(".sig")) return testdata::LoopbackReply(200, signature);
        return testdata::range_reply(r, installer);
      },
      testdata::LoopbackTls{testing::loopback_certificate().cert_pem, testing::loopback_certificate().key_pem});
  release.version_code = 10200;
  release.version_name = "1.2.0";
  release.download_url = server.base_url() + "/releases/TavnType-1.2.0.exe";
  release.sha256 = sha256_hex(installer);
  release.size = installer.size();
  testdata::write_file(data / "settings.json", "{\"api_base_url\": \"" + server.base_url() + "\"}");

  const auto confirmed = std::chrono::steady_clock::now();
  const JobEvent event = run_update_control(release, server.base_url(), UiTables{&testing::flow_texts(), nullptr},
                                            system_update_flow_env());
  const auto took = std::chrono::steady_clock::now() - confirmed;
  testdata::write_file(close_file, "");
  // The stand-in ends before its folder goes.
  for (int i = 0; i < 200 && !fs::exists(close_file.string() + ".done"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(event.message, "T:msg.done");
  const auto* applied = std::get_if<settings_control::job_event::UpdateApplied>(&event.payload);
  ASSERT_NE(applied, nullptr);
  EXPECT_TRUE(applied->close);
  std::printf("confirmed install to UpdateApplied: %.0f ms\n",
              std::chrono::duration<double, std::milli>(took).count());
}

}  // namespace
}  // namespace tavn::settings_update

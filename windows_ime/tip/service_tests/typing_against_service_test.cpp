// SPDX-License-Identifier: Apache-2.0
// Keys through the simulated framework and TavnTip into the service's own socket server with its
// zh engine loaded: what the user sees in the document is what the service composed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine_mgr/engine_ops_fixture.h"
#include "ipc/pipe_name.h"
#include "scoped_environment.h"
#include "scripted_pages/test_service_context.h"
#include "served_pipe/served_pipe.h"
#include "service_profile.h"
#include "sim/host.h"
#include "text_service.h"
#include "tip/tsf/profiles.h"
#include "tip_ids.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

// Runs the text service and the socket server in one process, so a key makes the full round trip
// before the document is checked. SetUp starts the server, activates a CTextService in the
// simulated host and focuses an empty document; tests then send keys through host_ and compare
// line(), the rendered document. The server must accept connections before the text service is
// activated, and TearDown goes the other way: text service and document first, then the server,
// then the context they were served from.
const std::string kUnderline = "  [composing: solid underline, COLOR_WINDOWTEXT]";

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

class TypingAgainstServiceTest : public testdata::EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    std::filesystem::create_directories(dir_ / "tip");
    std::filesystem::create_directories(dir_ / "registry");
    init_log_file_over((dir_ / "tip").string());
    env_.set("TAVN_REGISTRY_DIR", (dir_ / "registry").string());
    runtime_ = testdata::make_private_runtime_folder(dir_);
    std::filesystem::create_directories(dir_ / "data");
    ASSERT_NE(loaded_zh(), nullptr);
    context_ = testdata::make_test_service_context(manager_, dir_ / "data", *log_, std::make_shared<QuietPoster>());
    pipe_ = pipe_socket_path(runtime_);
    ASSERT_TRUE(server_.start(pipe_, context_));
    // Activation comes next and may connect at once, so the socket has to be reachable by then.
    ASSERT_TRUE(waitForPipe(toWide(pipe_.string())));

    host_.set_active_profile(testing::chinese_profile());
    // The fixture keeps the reference this creates and gives it up in TearDown. system() copies
    // pipe_, which therefore has to be set already.
    service_ = new CTextService(system());
    ASSERT_TRUE(host_.activate_text_service(service_, 0).has_value());
    document_ = host_.new_document(u"");
    (void)host_.focus_document(*document_);
    // The report that opened the channel asks for another, as the event window would run it.
    service_->UpdateInputScope(document_.get());
    // Keys must start from a settled focus; a report still pending could change the state in the
    // middle of a test.
    ASSERT_FALSE(service_->focus_report_pending());
  }
  void TearDown() override {
    // TearDown also runs after an ASSERT stopped SetUp early, so document_ and service_ may still
    // be null.
    if (document_) (void)document_->terminate_all_compositions();
    (void)host_.unload_text_service();
    if (service_ != nullptr) service_->Release();
    document_.reset();
    EXPECT_TRUE(server_.stop()) << "a server thread kept the context";
    context_.reset();
    init_log_file_over(std::nullopt);
    EngineOpsTest::TearDown();
  }
  // The real client system with its outside dependencies replaced: the name leads to this
  // fixture's socket, the launch lock is granted with a release that does nothing, and spawn
  // starts no process. Only the server in this process can answer.
  PipeClientSystem system() {
    PipeClientSystem system = real_pipe_client_system();
    const std::u16string name = toWide(pipe_.string());
    system.identity = [] { return PrimaryIdentity::Normal; };
    system.pipe_name = [name] { return name; };
    system.trace = [] { return false; };
    system.launch.try_launch_lock = [] { return std::optional<std::function<void()>>([] {}); };
    system.launch.spawn = [](const std::string&, int&) -> std::int64_t { return 0; };
    return system;
  }
  std::string line() const { return host_.render_document(*document_); }

  testing::ScopedEnvironment env_;
  std::filesystem::path runtime_;
  std::filesystem::path pipe_;
  std::shared_ptr<ServiceContext> context_;
  testdata::ServedPipe server_;
  sim::SimHost host_;
  CTextService* service_ = nullptr;
  com::ComPtr<sim::SimContext> document_;
};

TEST_F(TypingAgainstServiceTest, OnZhALetterComposesUnderlinedAndEscapeTakesItBack) {
  ASSERT_EQ(service_->language(), "zh");
  (void)host_.stroke(sim::KeyStroke{'N'});
  // The virtual key 'N' without Shift composes a lower-case n.
  EXPECT_EQ(line(), "⟨n⟩|" + kUnderline);
  (void)host_.stroke(sim::KeyStroke{0x1B});
  // A bare caret shows that Escape removed the letter instead of committing it.
  EXPECT_EQ(line(), "|");
  EXPECT_FALSE(service_->composition().active());
}

TEST_F(TypingAgainstServiceTest, OnLatinEveryKeyReachesTheApplication) {
  service_->SelectLanguage("latin");
  ASSERT_FALSE(service_->native_mode());
  (void)host_.type_keys("ab c");
  EXPECT_EQ(line(), "ab c|");
  EXPECT_FALSE(service_->composition().active());
}

}  // namespace
}  // namespace tavn::tip

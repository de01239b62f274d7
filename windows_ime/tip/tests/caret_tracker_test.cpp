// SPDX-License-Identifier: Apache-2.0
// The caret the text service reports to the service: from the application's layout, else the
// system caret, with a layout sink while the application has no layout yet.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ipc/message_codecs.h"
#include "platform/window_system/dpi_awareness.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "foreground_window.h"
#include "text_service_fixture.h"

namespace tavn::tip {
namespace {

using testing::frame;
using testing::hello_ack;

// The primary at 96 DPI with a 144-DPI monitor right of it.
constexpr const char* kMonitors = "1920x1080;1920x1080+1920+0@144";

class CaretTrackerTest : public testing::TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    env_.set("TAVN_MONITORS", kMonitors);
    reload_monitors_from_environment();
    reset_thread_dpi_awareness();
    service_fake_ = &serve([](const std::string& request) -> std::optional<std::string> {
      return request.find(R"("t":"Hello")") != std::string::npos ? hello_ack() : frame(R"({"t":"Ack"})");
    });
    ASSERT_EQ(activate(), com::S_OK);
    context_ = host_.focus_new_document(u"你好ab");
    context_->set_selection(2, 2);
  }
  void TearDown() override {
    destroy_caret();
    foreground_.destroy();
    reset_thread_dpi_awareness();
    TextServiceTest::TearDown();
    env_.unset("TAVN_MONITORS");
    reload_monitors_from_environment();
  }

  // The application's window in the foreground at (x, y), with the system caret in it.
  void application_window(std::int32_t x, std::int32_t y, std::optional<WindowRect> caret) {
    window_ = foreground_.make(x, y);
    if (caret) set_caret(window_, *caret);
  }
  // The CaretRects the service heard, as it reads them.
  std::vector<request::CaretRect> reported() const {
    std::vector<request::CaretRect> carets;
    for (const std::string& sent : service_fake_->requests()) {
      const Result<Request> decoded = decode_request(sent);
      if (decoded && std::holds_alternative<request::CaretRect>(*decoded)) {
        carets.push_back(std::get<request::CaretRect>(*decoded));
      }
    }
    return carets;
  }
  std::size_t layout_sinks() { return context_->layout_sinks().advised(tsf::IID_ITfTextLayoutSink); }

  testing::FakeService* service_fake_ = nullptr;
  com::ComPtr<sim::SimContext> context_;
  testing::ForegroundWindow foreground_{"CaretTrackerTestWindow"};
  WindowHandle window_;
};

constexpr sim::BoxLayout kLayout{100, 200, 10, 20, 0};

TEST_F(CaretTrackerTest, TheLayoutGivesTheCaretAtTheSelectionsStart) {
  // The focus report's watch hears the layout come.
  context_->create_layout(kLayout);
  const std::size_t before = reported().size();
  context_->set_selection(1, 3);
  service_->ReportCaret(context_.get());
  EXPECT_EQ(reported().size(), before + 1);
  EXPECT_EQ(reported().back(), (request::CaretRect{110, 200, 0, 20, 96, false}));
  EXPECT_EQ(layout_sinks(), 0U);
}

TEST_F(CaretTrackerTest, ALayoutAnswerOfAPointGivesWayToTheSystemCaret) {
  context_->view().script_text_ext(sim::TextExtAnswer{com::S_OK, {150, 210, 150, 210}, com::FALSE});
  application_window(300, 400, WindowRect{10, 20, 12, 40});
  service_->ReportCaret(context_.get());
  EXPECT_EQ(reported(), (std::vector<request::CaretRect>{{310, 420, 2, 20, 96, true}}));
}

TEST_F(CaretTrackerTest, WithoutALayoutYetTheLayoutsCreationReportsTheCaretAndEndsTheWatch) {
  service_->ReportCaret(context_.get());
  EXPECT_TRUE(reported().empty()) << "no layout and no system caret";
  EXPECT_EQ(layout_sinks(), 1U);
  EXPECT_EQ(service_->caret_tracker().tracked_context(), context_.get());

  EXPECT_EQ(context_->create_layout(kLayout), 1U);
  EXPECT_EQ(reported(), (std::vector<request::CaretRect>{{120, 200, 0, 20, 96, false}}));
  EXPECT_EQ(layout_sinks(), 0U);
  EXPECT_EQ(service_->caret_tracker().tracked_context(), nullptr);
}

TEST_F(CaretTrackerTest, ALayoutDestroyedOrADeactivationEndsTheWatch) {
  service_->ReportCaret(context_.get());
  ASSERT_EQ(layout_sinks(), 1U);
  (void)context_->destroy_layout();
  EXPECT_EQ(layout_sinks(), 0U);
  EXPECT_TRUE(reported().empty());

  service_->ReportCaret(context_.get());
  ASSERT_EQ(layout_sinks(), 1U);
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  EXPECT_EQ(layout_sinks(), 0U);
}

TEST_F(CaretTrackerTest, WithoutAContextTheSystemCaretIsUsedAndWithoutOneNothingIsSent) {
  service_->ReportCaret(nullptr);
  EXPECT_TRUE(reported().empty());
  application_window(300, 400, WindowRect{10, 20, 12, 40});
  service_->ReportCaret(nullptr);
  EXPECT_EQ(reported(), (std::vector<request::CaretRect>{{310, 420, 2, 20, 96, true}}));
}

// An application that knows nothing of DPI on a 144-DPI monitor: its logical caret is scaled to
// physical pixels and the monitor's own DPI is reported, not one scaled twice.
TEST_F(CaretTrackerTest, AnUnawareApplicationOnA144DpiMonitorReportsPhysicalPixelsAt144) {
  ASSERT_TRUE(set_thread_dpi_awareness_context(DpiAwarenessContext::Unaware));
  application_window(2000, 100, std::nullopt);
  context_->view().set_window(window_.value);
  context_->create_layout(sim::BoxLayout{2020, 110, 10, 20, 0});
  context_->set_selection(0, 0);
  const std::size_t before = reported().size();
  service_->ReportCaret(context_.get());
  const std::vector<request::CaretRect> carets = reported();
  ASSERT_EQ(carets.size(), before + 1);
  EXPECT_EQ(carets.back().dpi, 144U);
  EXPECT_EQ(carets.back().h, 30);
  EXPECT_FALSE(carets.back().fallback);
}

}  // namespace
}  // namespace tavn::tip

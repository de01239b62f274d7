// SPDX-License-Identifier: Apache-2.0
// Removing a named overlay from a loaded engine through its model writer, and what is refused or
// logged on the way.
#include "offline/wordpack_overlay.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/overlay/overlay.h"
#include "captured_log/captured_log.h"
#include "temp_dir/temp_dir_test.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

class RemoveOverlayTest : public testdata::TempDirTest {
 protected:
  std::shared_ptr<NativeEngine> engine(testdata::WriterAnswerEdit edit = {}) {
    return testdata::writer_engine(dir_, Language::Zh, log_, edit);
  }
  // The overlay names a query on the engine sees, in the engine's order.
  static std::vector<std::string> overlay_names(const NativeEngine& engine) {
    auto query = prepare_engine_query(engine);
    if (!query) throw std::runtime_error(query.error());
    std::vector<std::string> names;
    if (query->handle->engine.overlays) {
      for (const OverlayRecord& record : *query->handle->engine.overlays) names.push_back(record.overlay->id);
    }
    return names;
  }

  std::shared_ptr<testdata::CapturedLog> log_ = std::make_shared<testdata::CapturedLog>();
};

TEST_F(RemoveOverlayTest, DropsTheNamedOverlayOnlyAndAnUnknownNameChangesNothing) {
  auto zh = engine();
  put_overlay_and_wait(*zh, "pack1", "你好\tnihao\n");
  put_overlay_and_wait(*zh, "hotwords", "热词\treci\n");
  put_overlay_and_wait(*zh, "pack2", "世界\tshijie\n");
  ASSERT_EQ(overlay_names(*zh), (std::vector<std::string>{"pack1", "hotwords", "pack2"}));
  remove_overlay(*zh, "pack1");
  EXPECT_EQ(overlay_names(*zh), (std::vector<std::string>{"hotwords", "pack2"}));
  remove_overlay(*zh, "not-held");
  remove_overlay(*zh, "pack");  // a prefix of a name is another name
  EXPECT_EQ(overlay_names(*zh), (std::vector<std::string>{"hotwords", "pack2"}));
  remove_overlay(*zh, "hotwords");
  EXPECT_EQ(overlay_names(*zh), (std::vector<std::string>{"pack2"}));
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
}

// A name with NUL never reaches the locks: with the candidate-configuration lock broken, only the
// NUL is reported for it, while a plain name meets the broken lock.
TEST_F(RemoveOverlayTest, ANameWithNulIsRefusedBeforeAnyLock) {
  auto zh = engine();
  put_overlay_and_wait(*zh, "a", "啊\ta\n");
  remove_overlay(*zh, std::string_view("a\0b", 3));
  EXPECT_EQ(overlay_names(*zh), std::vector<std::string>{"a"});
  try {
    auto held = zh->candidate_config.write();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  struct Case {
    std::string name;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {std::string("a\0", 2), "模型参数包含 NUL"},
      {std::string("\0", 1), "模型参数包含 NUL"},
      {"a", "候选配置锁失效"},
  };
  std::vector<std::string> expected = {"模型参数包含 NUL"};
  for (const Case& c : cases) {
    remove_overlay(*zh, c.name);
    expected.push_back(c.warning);
    EXPECT_EQ(log_->lines(LogLevel::Warn), expected);
  }
}

TEST_F(RemoveOverlayTest, AFailedRemovalIsLoggedWithTheWritersText) {
  auto zh = engine({.status = 3});
  remove_overlay(*zh, "a");
  EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{"模型事务失败"});
}

}  // namespace
}  // namespace tavn

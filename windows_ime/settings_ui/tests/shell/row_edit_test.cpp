// SPDX-License-Identifier: Apache-2.0
// The action a row edit becomes: the plain one for kind 2, one carrying its kind otherwise, both
// with copies of the edit's two texts.
#include "shell/row_edit.h"

#include <gtest/gtest.h>

namespace tavn::settings_shell {
namespace {

TEST(RowEdit, KindTwoIsThePlainEditAnyOtherKindTravelsWithIt) {
  const struct {
    std::uint8_t kind;
    std::optional<std::uint8_t> carried;
  } cases[] = {{2, std::nullopt}, {5, 5}, {0, 0}, {1, 1}, {3, 3}, {255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    RowEdit edit{"a", "b"};
    const ApplyRowEdit action = clone_row_edit(c.kind, edit);
    edit.first = "changed";
    EXPECT_EQ(action.edit, (RowEdit{"a", "b"})) << "the action owns its copy";
    EXPECT_EQ(action.kind, c.carried);
  }
}

}  // namespace
}  // namespace tavn::settings_shell

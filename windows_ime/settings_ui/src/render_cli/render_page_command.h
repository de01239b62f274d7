// SPDX-License-Identifier: Apache-2.0
#pragma once
// The --render-page road: its options read, the page drawn, "✓ <file>" on out; 2 after a usage
// line or "未知设置页 <name>" on err, 1 after "渲染失败：<reason>" on err.
#include <cstdio>

#include "main/command_line.h"

namespace tavn::settings_shell {

int run_render_page_command(Arguments args, std::FILE* out, std::FILE* err);

}  // namespace tavn::settings_shell

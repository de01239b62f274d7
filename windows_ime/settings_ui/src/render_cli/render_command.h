// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page-rendering road of the settings program: its options read, the pages rendered by the
// renderer given, the count or the failure written, the exit code answered. Nothing else of the
// program's start happens on this road.
#include <cstddef>
#include <cstdio>
#include <expected>
#include <functional>
#include <string>

#include "main/command_line.h"
#include "render_cli/render_options.h"

namespace tavn::settings_shell {

// The number of images written, or the error's text.
using RenderPages = std::function<std::expected<std::size_t, std::string>(const RenderOptions&)>;

// 0 after "共写出 {} 页\n" on out; 1 after "渲染失败：{}\n" on err; 2 after a usage or option error
// on err.
int run_render_command(Arguments args, const RenderPages& render, std::FILE* out, std::FILE* err);

}  // namespace tavn::settings_shell

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The developer modes of tavn_service's command line that paint sample pictures into a folder and
// end the process, before any of the service starts: panels, skins, status bar, candidates.
#include <span>
#include <string_view>

namespace tavn {

// args: the whole command line, the program path first. False when it names no mode. Otherwise
// the first mode present in the order panels, skins, status bar, candidates runs into the folder
// that follows its option, prints its report and "\n产物目录:<folder as typed>\n" and returns true.
// An option without a folder ends the process with its usage text (code 2), a failure with
// "渲染失败：<text>" (code 1); both on standard error, the report left unprinted.
bool render_samples(std::span<const std::string_view> args);

}  // namespace tavn

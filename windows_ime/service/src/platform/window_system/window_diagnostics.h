// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the window system tells about what it refused (a bad monitor layout in the environment,
// and the like): one line per finding. Programs see them on stderr; a test captures them.
#include <functional>
#include <string_view>

namespace tavn {

using WindowSystemDiagnostics = std::function<void(std::string_view line)>;

// Replaces the sink; an empty one restores the default, which writes the line and a newline to
// stderr with one write. The sink may be called from several threads at once.
void set_window_system_diagnostics(WindowSystemDiagnostics sink);

// Hands one line (without its newline) to the sink.
void report_window_system_diagnostic(std::string_view line);

}  // namespace tavn

// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/system_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/dpi_awareness.h"

namespace tavn {
namespace {

// Plays LoadLibrary and GetProcAddress over a fixed table of two libraries, whose entry points are
// the functions defined first here. Tests lay overrides over that table, keyed by library index
// and entry name. get_proc_address asks the overrides first and falls back to the table, so
// clearing them brings back the built-in answers. A module handle is the library's table index
// plus one.
std::int32_t set_awareness_context(std::intptr_t context) {
  if (set_process_dpi_awareness_context(static_cast<DpiAwarenessContext>(context))) return 1;
  set_last_error(kErrorAccessDenied);
  return 0;
}

HResult set_awareness(std::int32_t awareness) {
  if (awareness < 0 || awareness > kProcessPerMonitorDpiAware) return kEInvalidArg;
  // Ordered so that awareness 0, 1 and 2 index it directly; the range check above must keep
  // matching its length.
  const DpiAwarenessContext contexts[] = {DpiAwarenessContext::Unaware, DpiAwarenessContext::SystemAware,
                                          DpiAwarenessContext::PerMonitorAware};
  // A refusal is told in the returned HRESULT, while set_awareness_context reports it through the
  // last error.
  return set_process_dpi_awareness_context(contexts[awareness]) ? kSOk : kEAccessDenied;
}

HResult dpi_of_monitor(MonitorHandle monitor, std::int32_t dpi_type, std::uint32_t* dpi_x, std::uint32_t* dpi_y) {
  // The arguments are checked before anything is written, so a failing call leaves both outputs
  // untouched.
  if (dpi_x == nullptr || dpi_y == nullptr || dpi_type < 0 || dpi_type > 2) return kEInvalidArg;
  const auto dpi = dpi_for_monitor(monitor);
  if (!dpi) return kEInvalidArg;
  // An unaware program is told the DPI its pixels are drawn at; Windows stretches them after.
  const std::uint32_t told = is_dpi_unaware(thread_dpi_awareness_context()) ? kDefaultMonitorDpi : *dpi;
  *dpi_x = told;
  *dpi_y = told;
  return kSOk;
}

std::int32_t logical_to_physical_for_monitor(WindowHandle window, WindowPoint* point) {
  if (point == nullptr) return 0;
  // The result goes through an optional, so the caller's point changes only on success.
  const auto physical = logical_to_physical_point(window, *point);
  if (!physical) return 0;
  *point = *physical;
  return 1;
}

// A window that is gone answers 0; an unaware window's pixels are drawn at 96, as Windows
// virtualises them.
std::uint32_t dpi_of_window(WindowHandle window) {
  const auto record = window_system::find_window(window);
  if (!record) return 0;
  // Decided by the awareness recorded for the window, not the calling thread's as in
  // dpi_of_monitor.
  if (is_dpi_unaware(record->dpi_awareness)) return kDefaultMonitorDpi;
  return dpi_for_window(window);
}

struct Library {
  std::string name;
  // std::less<> lets get_proc_address search with a string_view without building a string.
  std::map<std::string, SystemProc, std::less<>> builtin;
};

const std::vector<Library>& libraries() {
  // The casts hide the signatures from the compiler, so each function must keep matching its Proc
  // type in the header, to which callers cast back. Names are written in lower case because
  // library_index lowers only the name it is asked for.
  static const std::vector<Library> list{
      {"user32.dll",
       {{"SetProcessDpiAwarenessContext", reinterpret_cast<SystemProc>(&set_awareness_context)},
        {"LogicalToPhysicalPointForPerMonitorDPI", reinterpret_cast<SystemProc>(&logical_to_physical_for_monitor)},
        {"GetDpiForWindow", reinterpret_cast<SystemProc>(&dpi_of_window)}}},
      {"shcore.dll",
       {{"SetProcessDpiAwareness", reinterpret_cast<SystemProc>(&set_awareness)},
        {"GetDpiForMonitor", reinterpret_cast<SystemProc>(&dpi_of_monitor)}}},
  };
  return list;
}

// (library index, entry name) → the test's procedure, null for a removed one.
struct Overrides {
  std::mutex mutex;
  std::map<std::pair<std::size_t, std::string>, SystemProc, std::less<>> entries;
};

Overrides& overrides() {
  static Overrides instance;
  return instance;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
  // char can give for non-ASCII bytes.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<std::size_t> library_index(std::string_view name) {
  const std::string wanted = lower(name);
  const auto& list = libraries();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == wanted) return i;
  }
  return std::nullopt;
}

void set_override(std::string_view library, std::string_view name, SystemProc procedure) {
  const auto index = library_index(library);
  // An unknown library is ignored without an error.
  if (!index) return;
  std::lock_guard lock(overrides().mutex);
  // The entry name is not checked against the table and is case-sensitive, so a test can also add
  // an entry point the library lacks. A second override of the same name replaces the first.
  overrides().entries.insert_or_assign(std::pair{*index, std::string(name)}, procedure);
}

}  // namespace

std::optional<ModuleHandle> load_library(std::string_view name) {
  const auto index = library_index(name);
  if (!index) {
    set_last_error(kErrorModNotFound);
    return std::nullopt;
  }
  // The offset keeps 0 free as the null handle: user32.dll gets 1 and shcore.dll gets 2.
  return ModuleHandle{*index + 1};
}

std::optional<SystemProc> get_proc_address(ModuleHandle module, std::string_view name) {
  const auto& list = libraries();
  if (module.value == 0 || module.value > list.size()) {
    set_last_error(kErrorModNotFound);
    return std::nullopt;
  }
  const std::size_t index = module.value - 1;
  {
    std::lock_guard lock(overrides().mutex);
    const auto found = overrides().entries.find(std::pair{index, std::string(name)});
    if (found != overrides().entries.end()) {
      // A null override hides the built-in entry, whereas no override at all falls through to the
      // table.
      if (found->second != nullptr) return found->second;
      set_last_error(kErrorProcNotFound);
      return std::nullopt;
    }
  }
  // Needs no lock: the table is const once built.
  const auto found = list[index].builtin.find(name);
  if (found == list[index].builtin.end()) {
    set_last_error(kErrorProcNotFound);
    return std::nullopt;
  }
  return found->second;
}

void remove_system_proc(std::string_view library, std::string_view name) { set_override(library, name, nullptr); }

void replace_system_proc(std::string_view library, std::string_view name, SystemProc procedure) {
  set_override(library, name, procedure);
}

void restore_system_procs() {
  std::lock_guard lock(overrides().mutex);
  overrides().entries.clear();
}

}  // namespace tavn

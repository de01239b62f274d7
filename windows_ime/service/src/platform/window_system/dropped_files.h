// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a drag carries onto a window of this desktop: a data object with a file list (CF_HDROP)
// and/or text (CF_UNICODETEXT), handed to the window's registered drop target as OLE does it, and
// the classic WM_DROPFILES handle for a window that called DragAcceptFiles. Paths travel as the
// file system's bytes, as a drag from a file manager brings them.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/ole_drag_drop.h"
#include "platform/window_system/window_types.h"

namespace tavn {

inline constexpr std::uint32_t kWmDropFiles = 0x0233;
inline constexpr std::uint32_t kCfUnicodeText = 13;
inline constexpr std::uint32_t kCfHdrop = 15;
inline constexpr HResult kDvEFormatEtc = static_cast<HResult>(0x80040064U);

// The dragged data. get_data_failure: what GetData answers instead of the data, for a source
// that fails.
using DropHandle = std::uintptr_t;

// A GetData medium of CF_HDROP: global memory holding a drop handle, freed by
// release_stg_medium.
struct DropMedium {
  DropHandle hdrop = 0;
};

struct DragDataObject {
  std::optional<std::vector<std::string>> files;
  std::optional<std::u16string> text;
  HResult get_data_failure = kSOk;
  // QueryGetData for the format (aspect content, any index, a global memory medium).
  HResult query_get_data(std::uint32_t format) const;
  // GetData for CF_HDROP: a medium with a new handle of the files; the scripted failure, else
  // DV_E_FORMATETC for another format or a drag without files.
  std::expected<DropMedium, HResult> get_data(std::uint32_t format) const;
};

// ReleaseStgMedium: the medium's handle freed; the medium holds none after.
void release_stg_medium(DropMedium& medium);

// A new drop handle, as the shell fills one for WM_DROPFILES; point in client pixels.
DropHandle create_drop_handle(std::vector<std::string> paths, WindowPoint point, bool in_client);
// DragQueryFileW over bytes: index 0xFFFFFFFF gives the count; a null buffer the length of the
// path; else up to size − 1 bytes copied, NUL-terminated, and their count. 0 for a bad handle or
// index.
std::uint32_t drag_query_file(DropHandle drop, std::uint32_t index, char* buffer, std::uint32_t size);
// DragQueryPoint: the drop point, and whether it lay in the client area.
bool drag_query_point(DropHandle drop, WindowPoint* point);
// DragFinish: the handle freed.
void drag_finish(DropHandle drop);
// How many handles are not finished yet (tests).
std::size_t open_drop_handles();

// Drops paths on a window as the shell does for a window with WS_EX_ACCEPTFILES: a WM_DROPFILES
// posted with a new handle. False (nothing posted) for a window that does not take files.
bool drop_files_on_window(WindowHandle window, std::vector<std::string> paths, WindowPoint client_point,
                          bool in_client);

// One drag over a window's registered drop target: enter, any number of moves, then a leave or a
// drop. Each answers what the target answered; effect is the target's.
struct DragSteps {
  WindowHandle window;
  HResult enter(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) const;
  HResult over(std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) const;
  HResult leave() const;
  HResult drop(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) const;
};

}  // namespace tavn

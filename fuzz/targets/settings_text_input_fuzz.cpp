// SPDX-License-Identifier: Apache-2.0
// What a user can type into the settings window's text fields and drop onto it, from any bytes.
// The bytes, read as UTF-16 (little-endian pairs, an odd last byte dropped, the text ending at a
// U+0000), are an edit's text; the edit gives it back as UTF-8 with each lone surrogate as U+FFFD.
// Typed into a shortcut row, the text is saved only as Off or as a usable combination that its
// text form reads back as and no other action holds, and a usable combination no other action
// holds is never refused; anything else changes no hot key, writes no settings file and at most
// complains. The window's own fields keep the text exactly. The same bytes cut at NUL and line breaks are a
// dropped path list: the translate page reads only the first path and only as the picture or PDF
// its name says, the offline page's drop zone takes the whole list only when every name is one
// the service's batch recognition takes. These rules are stated here again, apart from the
// program's, so that each checks the other.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "ime_core/platform/process.h"
#include "log/log_sink.h"
#include "ocr/batch_import_paths.h"
#include "platform/registry.h"
#include "platform/window_system/dropped_files.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "settings_file/settings_transaction.h"
#include "shell/form_checks.h"
#include "shortcut/shortcut.h"
#include "support/fuzz_input.h"
#include "support/settings_without_service.h"
#include "text_catalog/ui_strings.h"
#include "unicode/char_props.h"
#include "window/file_drop.h"
#include "window/page_navigation.h"
#include "window/text_field_edits.h"
#include "window/text_field_windows.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace {

using namespace tavn;
namespace sw = settings_window;
namespace fs = std::filesystem;

constexpr std::string_view kShortcutRow = "key.ocr";
constexpr std::size_t kOcrAction = 4;  // "ocr" in the actions' order
constexpr std::string_view kOwnFieldRow = "ux.txt.device_name";
constexpr std::string_view kPhoneRow = "ux.txt.login_phone";
constexpr std::string_view kCodeRow = "ux.txt.login_code";
constexpr std::size_t kMostPaths = 16;
// The drop zone and a point inside and outside it, client pixels.
constexpr settings_layout::Rect kZone{300.0F, 200.0F, 200.0F, 100.0F};
constexpr sw::DropEvaluation kInZone{true, 350.0F, 250.0F};
constexpr sw::DropEvaluation kOutOfZone{true, 700.0F, 600.0F};

// ---- The rules, stated apart from the program's ----

// The edit's units: an edit's text ends at its first U+0000, as Win32's does.
std::u16string field_units(std::string_view bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string expected_utf8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      put_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      put_utf8(out, 0xFFFD);
    } else {
      put_utf8(out, unit);
    }
  }
  return out;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past
// U+10FFFF.
bool well_formed_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
    i += length;
  }
  return true;
}

std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// After the final name's last dot, in ASCII lower case; none for a path that is not UTF-8, a name
// without a dot, one whose only dot leads it, and "..".
std::optional<std::string> name_extension(const std::string& path) {
  if (!well_formed_utf8(path)) return std::nullopt;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name == "..") return std::nullopt;
  return lower_ascii(name.substr(dot + 1));
}

bool one_of(const std::optional<std::string>& extension, std::initializer_list<std::string_view> known) {
  return extension && std::ranges::find(known, *extension) != known.end();
}

bool batch_input(const std::string& path) {
  return one_of(name_extension(path), {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "pdf"});
}
bool translate_picture(const std::string& path) { return one_of(name_extension(path), {"png", "jpg", "jpeg", "bmp"}); }
bool translate_pdf(const std::string& path) { return one_of(name_extension(path), {"pdf"}); }

// The paths between NULs and line breaks, at most kMostPaths (the last keeps the rest); empty
// ones too, which a drop handle skips.
std::vector<std::string> dropped_paths(std::string_view input) {
  std::vector<std::string> paths;
  while (paths.size() + 1 < kMostPaths) {
    const std::size_t cut = input.find_first_of(std::string_view("\0\n", 2));
    if (cut == std::string_view::npos) break;
    paths.emplace_back(input.substr(0, cut));
    input.remove_prefix(cut + 1);
  }
  paths.emplace_back(input);
  return paths;
}

// ---- The window the inputs reach ----

struct RecordedDrops {
  std::vector<fs::path> pictures, documents;
  std::vector<std::vector<fs::path>> imports;
  void clear() {
    pictures.clear();
    documents.clear();
    imports.clear();
  }
};

// Everything the window reads and writes lies in one temporary folder: the data root, the
// registry, the configuration and runtime folders and settings.json.
class Scene {
 public:
  Scene() {
    // The scene lives as long as the process; its folder goes when the process ends.
    static fs::path folder;
    folder = dir_.path();
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
    for (const char* name :
         {"TAVN_DATA_DIR", "TAVN_REGISTRY_DIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME", "TMPDIR"}) {
      (void)set_environment_value(name, dir_.path().string());
    }
    register_system_controls();
    WindowClass window_class;
    window_class.name = "SettingsTextInputFuzz";
    (void)register_class(std::move(window_class));
    CreateWindowParams params;
    params.class_name = "SettingsTextInputFuzz";
    params.style = kWsOverlappedWindow;
    params.width = 1016;
    params.height = 728;
    window_ = create_window_ex(params).value_or(WindowHandle{});
    CreateWindowParams edit_params;
    edit_params.class_name = std::string(kEditClass);
    edit_params.style = kWsChild | kEsMultiline;
    edit_params.parent = window_;
    edit_ = create_window_ex(edit_params).value_or(WindowHandle{});
    CHECK(window_.value != 0 && edit_.value != 0);
    sw::file_drop_jobs() = sw::FileDropJobs{
        [this](sw::SettingsWindowState&, std::string, std::string, fs::path path) { drops_.pictures.push_back(path); },
        [this](sw::SettingsWindowState&, fs::path path) { drops_.documents.push_back(path); },
        [this](std::vector<fs::path> paths, std::uint64_t) { drops_.imports.push_back(std::move(paths)); },
    };
    sw::replace_window_state_sources(sw::WindowStateSources{
        .settings_path = settings_path(),
        .client_config_path = dir_.path() / "client-config.json",
        .read_apps_theme = [] { return AppsTheme{true, 1}; },
        .make_fonts = [this] { return FontStore(dir_.path(), dir_.path(), log_); },
    });
  }

  WindowHandle window() const { return window_; }
  fs::path settings_path() const { return dir_.path() / "settings.json"; }
  RecordedDrops& drops() { return drops_; }

  // The text an edit holding these units gives the window.
  std::string field_text(std::u16string_view units) const {
    CHECK(set_edit_text(edit_, units));
    return sw::field_window_text(edit_);
  }

  // A state as a new window builds it from an empty data root, in English.
  void install_fresh_state() {
    std::error_code ignored;
    fs::remove(settings_path(), ignored);
    sw::SettingsWindowState state = sw::create_window_state(96, std::nullopt, sw::window_state_sources());
    state.settings.ui_language = UiLanguage::En;
    state.toast_text = "before";
    sw::install_window_state(std::move(state));
  }

  // The fields a sheet made leave, and what was posted to the windows is taken unrun.
  void tidy() {
    if (sw::StateBorrow state = sw::window_state_cell().borrow("fuzz tidy")) sw::retire_text_fields(*state.get());
    sw::create_text_fields(window_);
    WindowMessage message;
    for (int i = 0; i < 256 && peek_message(message, true); ++i) {
      if (message.message == kWmPaint) (void)validate_rect(message.window);
    }
  }

 private:
  testdata::TempDir dir_;
  NullLogSink log_;
  fuzz::SettingsWithoutService without_service_;
  WindowHandle window_;
  WindowHandle edit_;
  RecordedDrops drops_;
};

Scene& scene() {
  static Scene* const made = new Scene;
  return *made;
}

template <class F>
auto with_state(F&& f) {
  sw::StateBorrow state = sw::window_state_cell().borrow("fuzz");
  CHECK(static_cast<bool>(state));
  return std::forward<F>(f)(*state.get());
}

std::string ui(const sw::SettingsWindowState& state, std::string_view key) {
  return localized_text(sw::state_ui_tables(state), key);
}

// ---- Typing ----

void check_shortcut_row(sw::SettingsWindowState& state, const std::string& text) {
  const Shortcuts before = state.settings.shortcuts;
  state.toast_text.clear();
  CHECK(!sw::apply_field_text(state, kShortcutRow, text));
  const Shortcuts& after = state.settings.shortcuts;
  for (std::size_t action = 0; action < kShortcutActionCount; ++action) {
    if (action != kOcrAction) CHECK(after.at(action) == before.at(action));
  }
  const Shortcut saved = after.at(kOcrAction);
  const std::optional<Shortcut> parsed = parse_shortcut(text);
  if (saved != before.at(kOcrAction)) {
    CHECK(parsed && *parsed == saved);
    // "Off" (or "none") switches the hot key off; anything else saved can be registered.
    CHECK(saved.is_off() || shortcut_registrable(saved));
    CHECK(parse_shortcut(shortcut_text(saved)) == saved);
    for (std::size_t action = 0; action < kShortcutActionCount; ++action) {
      if (action != kOcrAction && !saved.is_off()) CHECK(after.at(action) != saved);
    }
    CHECK(state.toast_text.empty());
    CHECK(settings_file::read_settings_locked(scene().settings_path()).shortcuts.at(kOcrAction) == saved);
    return;
  }
  CHECK(!fs::exists(scene().settings_path()));
  // Every Unicode blank around the text is no part of what is being typed.
  const std::string_view typed = trim_white_space(text);
  const std::string& toast = state.toast_text;
  if (typed.empty() || typed.ends_with('+')) {
    CHECK(toast.empty());
    return;
  }
  if (!parse_shortcut(typed)) CHECK(toast == ui(state, "msg.key.invalid"));
  CHECK(toast.empty() || toast == ui(state, "msg.key.invalid") || toast == ui(state, "msg.key.reserved_by_system"));
  if (toast == ui(state, "msg.key.reserved_by_system")) CHECK(parsed.has_value());
  // A usable combination that no other action holds is never refused.
  if (parsed && *parsed != before.at(kOcrAction) && !parsed->is_off() && shortcut_registrable(*parsed)) {
    bool held_elsewhere = false;
    for (std::size_t action = 0; action < kShortcutActionCount; ++action) {
      held_elsewhere = held_elsewhere || (action != kOcrAction && before.at(action) == *parsed);
    }
    CHECK(held_elsewhere);
  }
}

void check_own_fields(sw::SettingsWindowState& state, const std::string& text) {
  const Settings settings = state.settings;
  state.toast_text = "before";
  CHECK(!sw::apply_field_text(state, kOwnFieldRow, text));
  CHECK(state.text_values.at(std::string(kOwnFieldRow)) == text);
  CHECK(state.toast_text == "before");
  CHECK(state.settings == settings);

  for (int twice = 0; twice < 2; ++twice) {
    CHECK(sw::apply_field_text(state, sw::kTranslateInputId, text));
    CHECK(state.text_values.at(std::string(sw::kTranslateInputId)) == text);
    CHECK(state.page_data.translate_input_present == !text.empty());
  }

  CHECK(!sw::apply_field_text(state, kPhoneRow, text));
  CHECK(!sw::apply_field_text(state, kCodeRow, text));
  CHECK(state.text_values.at(std::string(kPhoneRow)) == text);
  CHECK(state.text_values.at(std::string(kCodeRow)) == text);
  CHECK(state.page_data.phone_valid == settings_shell::is_phone_number(text));
  CHECK(state.page_data.code_valid == settings_shell::is_six_digit_code(text));
}

void check_typing(std::string_view input) {
  const std::u16string units = field_units(input);
  const std::string text = scene().field_text(units);
  CHECK(text == expected_utf8(units));
  CHECK(well_formed_utf8(text));
  with_state([&](sw::SettingsWindowState& state) { check_shortcut_row(state, text); });
  with_state([&](sw::SettingsWindowState& state) { check_own_fields(state, text); });
}

// ---- Dropping ----

void check_names(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    CHECK(sw::dropped_file_extension(path) == name_extension(path));
    CHECK(is_batch_ocr_input(path) == batch_input(path));
    CHECK(accepted_batch_ocr_path(path) == (batch_input(path) && path.starts_with('/')));
  }
}

// The handle gives the list back in its order, without the empty entries.
std::vector<fs::path> through_drop_handle(const std::vector<std::string>& paths) {
  const DropHandle handle = create_drop_handle(paths, WindowPoint{700, 600}, true);
  std::vector<fs::path> collected = sw::collect_dropped_paths(handle);
  drag_finish(handle);
  std::vector<fs::path> expected;
  for (const std::string& path : paths) {
    if (!path.empty()) expected.emplace_back(path);
  }
  CHECK(collected == expected);
  return collected;
}

// The three pages over the state, the named one current, with the drop zone laid out on each so
// that only the page decides, and what an earlier drop left gone.
void show_page(std::string_view id, bool offline_mode) {
  scene().drops().clear();
  with_state([&](sw::SettingsWindowState& s) {
    s.page_models.clear();
    for (const std::string_view page : {std::string_view("input"), std::string_view("translate"),
                                        std::string_view("offline_ai")}) {
      settings_model::SettingsPage model;
      model.id = page;
      model.title = std::string(page);
      s.page_models.push_back(std::move(model));
    }
    s.current_page = id == "translate" ? 1 : 2;
    s.layout.body_rect = {200.0F, 0.0F, 800.0F, 720.0F};
    s.layout.pinned_item = settings_layout::HitItem{settings_layout::HitKind::SideButtonHit, 0, 0, kZone};
    s.settings.offline_mode = offline_mode;
    s.page_data.offline_status.reset();
    s.page_data.translate_mode = 0;
    s.option_choices.clear();
    s.active_sheet.reset();
    s.pending_batch_ocr_files.clear();
    s.toast_text = "before";
  });
}

void check_translate_drop(const std::vector<fs::path>& paths, bool offline_mode) {
  Scene& sc = scene();
  show_page("translate", offline_mode);
  sw::handle_dropped_files(sc.window(), kOutOfZone, paths);
  const std::string first = paths.empty() ? std::string() : paths.front().native();
  // Offline, a picture waits for the offline recognition; a PDF never does.
  const bool picture = !paths.empty() && translate_picture(first) && !offline_mode;
  const bool pdf = !paths.empty() && translate_pdf(first);
  CHECK(sc.drops().pictures == (picture ? std::vector<fs::path>{first} : std::vector<fs::path>{}));
  CHECK(sc.drops().documents == (pdf ? std::vector<fs::path>{first} : std::vector<fs::path>{}));
  CHECK(sc.drops().imports.empty());
  with_state([&](sw::SettingsWindowState& s) {
    CHECK(s.page_data.translate_mode == (picture || pdf ? 2 : 0));
    CHECK(s.option_choices.contains("ux.opt.translate_mode") == (picture || pdf));
  });
  sc.tidy();
}

void check_zone_drop(const std::vector<fs::path>& paths, const sw::DropEvaluation& where) {
  Scene& sc = scene();
  show_page("offline_ai", false);
  sw::handle_dropped_files(sc.window(), where, paths);
  const bool in_zone = where.x == kInZone.x && where.y == kInZone.y;
  const bool every_one = std::ranges::all_of(paths, [](const fs::path& p) { return batch_input(p.native()); });
  CHECK(sc.drops().pictures.empty() && sc.drops().documents.empty());
  // Signed out: the list waits behind the sign-in sheet and nothing is handed over yet.
  CHECK(sc.drops().imports.empty());
  with_state([&](sw::SettingsWindowState& s) {
    if (!in_zone || paths.empty()) {
      CHECK(s.pending_batch_ocr_files.empty() && !s.active_sheet && s.toast_text == "before");
    } else if (every_one) {
      CHECK(s.pending_batch_ocr_files == paths);
      CHECK(s.active_sheet && s.active_sheet->kind == settings_model::SheetKind::Login);
      CHECK(s.toast_text.empty());  // a sheet opens without the page's message
    } else {
      CHECK(s.pending_batch_ocr_files.empty() && !s.active_sheet);
      CHECK(s.toast_text == ui(s, "batch_ocr.choose_images"));
    }
  });
  sc.tidy();
}

void check_dropping(std::string_view input) {
  const std::vector<std::string> paths = dropped_paths(input);
  check_names(paths);
  const std::vector<fs::path> dropped = through_drop_handle(paths);
  check_translate_drop(dropped, false);
  check_translate_drop(dropped, true);
  check_zone_drop(dropped, kInZone);
  check_zone_drop(dropped, kOutOfZone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  scene().install_fresh_state();
  check_typing(input);
  check_dropping(input);
  return 0;
}

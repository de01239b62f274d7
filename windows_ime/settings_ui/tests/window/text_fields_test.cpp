// SPDX-License-Identifier: Apache-2.0
#include "window/text_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/gdi_object_counts.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_input.h"
#include "text_field_fixture.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;
using testing::field_item;
using testing::with_state;

std::vector<std::string> field_calls() {
  std::vector<std::string> calls;
  for (const std::string& line : call_journal()) {
    if (line == "CreateWindowEx EDIT" || line == "DestroyWindow EDIT") calls.push_back(line);
  }
  return calls;
}

class TextFields : public testing::TextFieldWindowTest {};

TEST_F(TextFields, AtScaleOneAndAHalfTheFieldsTakeTheirInsetsAndTheFontItsHeight) {
  show_field_pages();
  lay_out_fields({field_item(0, Rect{100, 200, 300, 40}), field_item(1, Rect{100, 300, 300, 100})}, 1.5F);
  create_text_fields(window_);
  // Single line: R(18 × 1.5) = 27 high, R((40 − 27) / 2) = 7 down, R(10 × 1.5) = 15 in.
  EXPECT_EQ(place_of(field("ux.txt.device_name")), (FieldBox{115, 207, 270, 27}));
  // Multi-line: R(7 × 1.5) = 11 above and below.
  EXPECT_EQ(place_of(field("ux.txt.tr_input")), (FieldBox{115, 311, 270, 78}));
  for (const char* id : {"ux.txt.device_name", "ux.txt.tr_input"}) {
    const FontHandle font{static_cast<std::uint64_t>(send_message(field(id), kWmGetFont, 0, 0))};
    const std::optional<FontDescription> description = font_of(font);
    ASSERT_TRUE(description.has_value()) << id;
    EXPECT_EQ(*description, (FontDescription{"Microsoft YaHei UI", -20, 400, false})) << id;
  }
  EXPECT_EQ(send_message(field("ux.txt.device_name"), kWmGetFont, 0, 0),
            send_message(field("ux.txt.tr_input"), kWmGetFont, 0, 0))
      << "one font for all fields";
}

TEST_F(TextFields, EachFieldIsAnEditOfItsRowsKindWithTheRowsControlIdAndLimit) {
  show_field_pages();
  create_text_fields(window_);
  struct Case {
    const char* id;
    std::uintptr_t control_id;
    std::uint32_t style;
    std::intptr_t limit;
  };
  constexpr std::uint32_t kChild = kWsChild | kWsVisible | kWsTabStop;
  const Case cases[] = {
      {"ux.txt.device_name", 0x2000, kChild | kEsAutoHscroll, 500},
      {"ux.txt.tr_input", 0x2001, kChild | kEsMultiline | kEsAutoVscroll | kEsWantReturn, 5000},
      {"ux.txt.login_phone", 0x2002, kChild | kEsAutoHscroll, 500},
      {"ux.txt.login_code", 0x2003, kChild | kEsAutoHscroll, 500},
  };
  for (const Case& c : cases) {
    const WindowHandle edit = field(c.id);
    EXPECT_EQ(window_class_name(edit), "EDIT") << c.id;
    EXPECT_EQ(get_parent(edit), window_) << c.id;
    EXPECT_EQ(static_cast<std::uintptr_t>(get_window_long(edit, WindowLong::Id)), c.control_id) << c.id;
    EXPECT_EQ(testing::style_of(edit), c.style) << c.id;
    EXPECT_EQ(testing::ex_style_of(edit), 0U) << c.id;
    EXPECT_EQ(send_message(edit, kEmGetLimitText, 0, 0), c.limit) << c.id;
    EXPECT_TRUE(is_window_visible(edit)) << c.id;
  }
  // Every field sits over its item as the layout placed it.
  with_state([&](SettingsWindowState& s) {
    for (const TextField& f : s.text_fields) {
      const auto item = std::ranges::find_if(s.layout.items, [&](const settings_layout::HitItem& i) {
        return i.kind == settings_layout::HitKind::FieldHit && i.row == f.row;
      });
      ASSERT_NE(item, s.layout.items.end());
      EXPECT_EQ(place_of(f.window), text_field_box(item->rect, s.scale, f.row_id == "ux.txt.tr_input")) << f.row_id;
    }
  });
}

TEST_F(TextFields, TypingMoreThanTheLimitKeepsFiveThousandInTheTranslationInputAndFiveHundredElsewhere) {
  show_field_pages();
  create_text_fields(window_);
  const std::u16string typed(6000, u'x');
  for (const auto& [id, kept] :
       {std::pair{"ux.txt.tr_input", std::size_t{5000}}, std::pair{"ux.txt.device_name", std::size_t{500}}}) {
    const WindowHandle edit = field(id);
    (void)set_focus(edit);
    type_text(typed);
    (void)process_queued_messages();
    EXPECT_EQ(edit_text(edit).size(), kept) << id;
    EXPECT_EQ(text_value(id), std::string(kept, 'x')) << "the typed text is the row's: " << id;
  }
}

TEST_F(TextFields, TheInitialTextComesFromTheTextValuesAndIsNoEdit) {
  with_state([](SettingsWindowState& s) { s.text_values["ux.txt.device_name"] = "Study"; });
  show_field_pages();
  // Watches each EN_CHANGE before the procedure takes it: the value is taken out, and only an
  // edit the procedure accepts would put it back.
  int changes = 0;
  ASSERT_TRUE(set_window_subclass(
      window_,
      [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        if (m == kWmCommand && ((wp >> 16) & 0xFFFFU) == kEnChange) {
          ++changes;
          with_state([](SettingsWindowState& s) { s.text_values.erase("ux.txt.device_name"); });
        }
        return def_subclass_proc(w, m, wp, lp);
      },
      7, 0));
  create_text_fields(window_);
  const WindowHandle edit = field("ux.txt.device_name");
  EXPECT_EQ(edit_text(edit), u"Study");
  EXPECT_EQ(changes, 1) << "the initial text was set with WM_SETTEXT";
  EXPECT_EQ(text_value("ux.txt.device_name"), "<none>") << "and taken for no edit";
  with_state([](SettingsWindowState& s) {
    EXPECT_TRUE(std::ranges::none_of(s.text_fields, &TextField::initial_text_pending));
  });
  // A change after it is the user's.
  (void)set_focus(edit);
  (void)send_message(edit, kEmSetSel, 5, 5);
  type_text(u"!");
  (void)process_queued_messages();
  EXPECT_EQ(changes, 2);
  ASSERT_TRUE(remove_window_subclass(window_, 7));
  type_text(u"?");
  (void)process_queued_messages();
  EXPECT_EQ(text_value("ux.txt.device_name"), "Study!?");
}

TEST_F(TextFields, TheChangeHandlerTakesOnlyItsOwnLiveField) {
  show_field_pages();
  create_text_fields(window_);
  const WindowHandle name = field("ux.txt.device_name");
  const WindowHandle phone = field("ux.txt.login_phone");
  ASSERT_TRUE(set_edit_text(name, u"typed"));
  struct Case {
    const char* what;
    std::uint32_t id;
    WindowHandle edit;
    bool taken;
  };
  const Case cases[] = {
      {"an id below the base", 0x1FFF, name, false},
      {"another row's id", 0x2002, name, false},
      {"another field's window", 0x2000, phone, false},
      {"its own id and window", 0x2000, name, true},
  };
  for (const Case& c : cases) {
    with_state([&](SettingsWindowState& s) {
      s.text_values.erase("ux.txt.device_name");
      on_text_field_changed(s, c.id, c.edit);
      EXPECT_EQ(s.text_values.contains("ux.txt.device_name"), c.taken) << c.what;
    });
  }
  EXPECT_EQ(text_value("ux.txt.device_name"), "typed");
  // Still waiting for its first text: ignored.
  with_state([&](SettingsWindowState& s) {
    s.text_values.erase("ux.txt.device_name");
    std::ranges::find(s.text_fields, name, &TextField::window)->initial_text_pending = true;
    on_text_field_changed(s, 0x2000, name);
    EXPECT_FALSE(s.text_values.contains("ux.txt.device_name"));
  });
}

// The viewport runs from y 100 to y 500; a single-line field at scale 1 is its 18-pixel item.
TEST_F(TextFields, AFieldPartlyOutsideTheViewportIsClippedAndOneWhollyOutsideIsHiddenNotDestroyed) {
  show_field_pages();
  lay_out_fields({field_item(0, Rect{0, 200, 300, 18})});
  create_text_fields(window_);
  const WindowHandle edit = field("ux.txt.device_name");
  ASSERT_TRUE(set_edit_text(edit, u"kept"));
  struct Case {
    const char* what;
    float y;
    bool shown;
    std::optional<WindowRect> region;
  };
  const Case cases[] = {
      {"10 px above the top", 90, true, WindowRect{0, 10, 280, 18}},
      {"wholly inside", 200, true, std::nullopt},
      {"4 px past the bottom", 486, true, WindowRect{0, 0, 280, 14}},
      {"wholly below", 600, false, std::nullopt},
      {"back inside", 300, true, std::nullopt},
      {"wholly above", 20, false, std::nullopt},
      {"half out of the top", 91, true, WindowRect{0, 9, 280, 18}},
  };
  std::optional<WindowRect> region_before;
  for (const Case& c : cases) {
    lay_out_fields({field_item(0, Rect{0, c.y, 300, 18})});
    create_text_fields(window_);
    EXPECT_EQ(field("ux.txt.device_name"), edit) << c.what << ": the same window";
    EXPECT_EQ(is_window_visible(edit), c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(place_of(edit), (FieldBox{10, static_cast<std::int32_t>(c.y), 280, 18})) << c.what;
      EXPECT_EQ(get_window_rgn_box(edit), c.region) << c.what;
      region_before = c.region;
    } else {
      EXPECT_EQ(get_window_rgn_box(edit), region_before) << c.what << ": a hidden field is left as it was";
    }
    EXPECT_EQ(edit_text(edit), u"kept") << c.what;
  }
  EXPECT_EQ(text_value("ux.txt.device_name"), "kept");
}

TEST_F(TextFields, ASecondCallOnAnUnchangedLayoutMakesDestroysAndClipsNothing) {
  show_field_pages();
  // Six fields, one of them clipped at the top, one below the viewport.
  with_state([](SettingsWindowState& s) {
    auto& rows = s.page_models[0].rows;
    rows.push_back(testing::field_row("ux.txt.phrase_text", settings_model::row_kind::TextField{}, "Phrase"));
    rows.push_back(testing::field_row("ux.txt.phrase_code", settings_model::row_kind::TextField{}, "Code"));
  });
  lay_out_fields({field_item(0, Rect{0, 90, 300, 18}), field_item(1, Rect{0, 150, 300, 96}),
                  field_item(2, Rect{0, 260, 300, 18}), field_item(3, Rect{0, 300, 300, 18}),
                  field_item(4, Rect{0, 340, 300, 18}), field_item(5, Rect{0, 640, 300, 18})});
  create_text_fields(window_);
  ASSERT_EQ(field_windows().size(), 6U);
  const std::vector<WindowHandle> first = field_windows();
  const GdiObjectCounts gdi = gdi_object_counts();
  const std::uint64_t regions = window_region_sets();
  set_call_journal(true);
  create_text_fields(window_);
  create_text_fields(window_);
  EXPECT_EQ(field_calls(), std::vector<std::string>{});
  set_call_journal(false);
  EXPECT_EQ(window_region_sets(), regions) << "the clipped field's region stands";
  EXPECT_EQ(gdi_object_counts(), gdi) << "the font is made once";
  EXPECT_EQ(field_windows(), first);
  EXPECT_EQ(get_window_rgn_box(first[0]), (WindowRect{0, 10, 280, 18}));
  EXPECT_FALSE(is_window_visible(first[5]));
}

TEST_F(TextFields, APageWithoutFieldsDestroysThemAllAndComingBackMakesThemFilledFromTheTypedTexts) {
  show_field_pages();
  create_text_fields(window_);
  const std::vector<WindowHandle> before = field_windows();
  ASSERT_EQ(before.size(), 4U);
  ASSERT_TRUE(set_edit_text(field("ux.txt.device_name"), u"Laptop"));
  ASSERT_TRUE(set_edit_text(field("ux.txt.tr_input"), u"line one\r\nline two"));
  set_call_journal(true);
  show_field_pages(1);
  create_text_fields(window_);
  EXPECT_EQ(field_calls(), std::vector<std::string>(4, "DestroyWindow EDIT"));
  for (const WindowHandle w : before) EXPECT_FALSE(is_window(w));
  EXPECT_TRUE(with_state([](SettingsWindowState& s) { return s.text_fields.empty(); }));
  set_call_journal(true);
  show_field_pages(0);
  create_text_fields(window_);
  EXPECT_EQ(field_calls(), std::vector<std::string>(4, "CreateWindowEx EDIT"));
  set_call_journal(false);
  EXPECT_EQ(edit_text(field("ux.txt.device_name")), u"Laptop");
  EXPECT_EQ(edit_text(field("ux.txt.tr_input")), u"line one\r\nline two");
  EXPECT_EQ(edit_text(field("ux.txt.login_code")), u"");
  for (const WindowHandle w : field_windows()) EXPECT_EQ(std::ranges::count(before, w), 0) << "new windows";
  // Keys never come back: each entry made is new.
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.text_field_counter, 8U);
    EXPECT_EQ(s.text_fields.front().key, 5U);
  });
}

TEST_F(TextFields, InARightToLeftLanguageEveryFieldReadsRightToLeftButTheSignInFields) {
  with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::Ug; });
  show_field_pages();
  ASSERT_TRUE(with_state([](SettingsWindowState& s) { return s.layout.rtl; }));
  create_text_fields(window_);
  struct Case {
    const char* id;
    bool right_to_left;
  };
  for (const Case& c : {Case{"ux.txt.device_name", true}, Case{"ux.txt.tr_input", true},
                        Case{"ux.txt.login_phone", false}, Case{"ux.txt.login_code", false}}) {
    const WindowHandle edit = field(c.id);
    EXPECT_EQ((testing::ex_style_of(edit) & kWsExRtlReading) != 0, c.right_to_left) << c.id;
    EXPECT_EQ((testing::style_of(edit) & kEsRight) != 0, c.right_to_left) << c.id;
  }
}

TEST_F(TextFields, AFocusRequestWaitsUntilItsFieldExistsAndIsAppliedOnce) {
  show_field_pages(1);
  with_state([](SettingsWindowState& s) { s.pending_text_focus = "ux.txt.login_phone"; });
  create_text_fields(window_);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.pending_text_focus; }), "ux.txt.login_phone")
      << "no such field yet";
  EXPECT_EQ(get_focus(), window_);
  show_field_pages(0);
  create_text_fields(window_);
  const WindowHandle phone = field("ux.txt.login_phone");
  EXPECT_EQ(get_focus(), phone);
  with_state([](SettingsWindowState& s) {
    EXPECT_EQ(s.pending_text_focus, std::nullopt);
    EXPECT_EQ(s.focused_item_id, "ux.txt.login_phone");
  });
  // Applied once: the focus moved on stays where it went.
  (void)set_focus(window_);
  create_text_fields(window_);
  EXPECT_EQ(get_focus(), window_);
}

TEST_F(TextFields, AnOpenConfirmationDialogHidesEveryFieldAndTheFirstCallAfterItShowsThem) {
  show_field_pages();
  create_text_fields(window_);
  const std::vector<WindowHandle> fields = field_windows();
  ASSERT_EQ(fields.size(), 4U);
  with_state([](SettingsWindowState& s) { s.confirm_dialog.emplace(); });
  create_text_fields(window_);
  for (const WindowHandle w : fields) EXPECT_FALSE(is_window_visible(w));
  with_state([](SettingsWindowState& s) { s.confirm_dialog.reset(); });
  create_text_fields(window_);
  for (const WindowHandle w : fields) EXPECT_TRUE(is_window_visible(w));
  EXPECT_EQ(field_windows(), fields) << "hidden, not destroyed";
}

TEST_F(TextFields, WhileTheDialogWaitsForItsAnswerTheFieldsAreHiddenAndAfterwardsShownAgain) {
  show_field_pages();
  create_text_fields(window_);
  const WindowHandle name = field("ux.txt.device_name");
  // The key that answers the dialog sees the page as the dialog leaves it.
  std::optional<bool> visible_while_open;
  ASSERT_TRUE(set_window_subclass(
      window_,
      [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        if (m == kWmKeyDown && wp == kVkEscape) visible_while_open = is_window_visible(name);
        return def_subclass_proc(w, m, wp, lp);
      },
      7, 0));
  ASSERT_TRUE(post_message(window_, kWmKeyDown, kVkEscape, 0));
  EXPECT_FALSE(run_confirm_dialog(window_, "Delete?", "It goes for good.", "row.delete", true));
  ASSERT_TRUE(remove_window_subclass(window_, 7));
  EXPECT_EQ(visible_while_open, false);
  EXPECT_TRUE(is_window_visible(name));
}

TEST_F(TextFields, TheFieldsAndTheirFontGoWithTheWindow) {
  show_field_pages();
  create_text_fields(window_);
  const std::vector<WindowHandle> fields = field_windows();
  ASSERT_EQ(fields.size(), 4U);
  const GdiObjectCounts before = gdi_object_counts();
  ASSERT_TRUE(destroy_window(window_));
  for (const WindowHandle w : fields) EXPECT_FALSE(is_window(w));
  EXPECT_FALSE(window_state_cell().present());
  const GdiObjectCounts after = gdi_object_counts();
  EXPECT_GE(after.fonts_deleted, before.fonts_deleted + 1) << "the fields' font";
}

TEST_F(TextFields, AWindowMadeForAnEntryThatWentMeanwhileIsDestroyedAgain) {
  with_state([](SettingsWindowState& s) { s.text_values["ux.txt.device_name"] = "first"; });
  show_field_pages();
  // The first field's initial text reaches the main window while the others are not made yet:
  // a handler that drops them then leaves their windows without an entry.
  bool dropped = false;
  ASSERT_TRUE(set_window_subclass(
      window_,
      [&](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t, std::uintptr_t) {
        if (m == kWmCommand && ((wp >> 16) & 0xFFFFU) == kEnChange && !dropped) {
          dropped = true;
          with_state([](SettingsWindowState& s) {
            std::erase_if(s.text_fields, [](const TextField& f) { return !f.created; });
          });
        }
        return def_subclass_proc(w, m, wp, lp);
      },
      7, 0));
  create_text_fields(window_);
  ASSERT_TRUE(remove_window_subclass(window_, 7));
  ASSERT_TRUE(dropped);
  const std::vector<WindowHandle> fields = field_windows();
  EXPECT_EQ(fields.size(), 1U);
  std::vector<WindowHandle> edits;
  for (const WindowHandle child : child_windows(window_)) {
    if (window_class_name(child) == "EDIT") edits.push_back(child);
  }
  EXPECT_EQ(edits, fields) << "no field window without its entry";
  // The next call makes the fields the layout still wants.
  create_text_fields(window_);
  EXPECT_EQ(field_windows().size(), 4U);
}

TEST_F(TextFields, WithoutAStateNothingIsMade) {
  discard_window_state();
  set_call_journal(true);
  create_text_fields(window_);
  EXPECT_EQ(field_calls(), std::vector<std::string>{});
  set_call_journal(false);
}

}  // namespace
}  // namespace tavn::settings_window

// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control of a row and its fixed payload: option texts, key caps, a slider's range, buttons
// with their actions. The alternatives stand in a fixed order, their numbers being what the
// layout, painter and accessibility tell the kinds apart by.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "model/row_action.h"

namespace tavn::settings_model {

// A button inside a row; a disabled one is drawn but does nothing.
struct RowButton {
  std::string label{};
  // RowAction has no default constructor, so a button cannot be created without saying what it
  // does.
  RowAction action;
  bool enabled = true;
  friend bool operator==(const RowButton&, const RowButton&) = default;
};

// A word-pack button carries an operation code: 2 download or update, 4 remove, 0 disable,
// 1 enable.
struct PackButton {
  std::string label{};
  bool enabled = true;
  // Zero is a real operation, disable, and not a mark for "none": a button whose op is left out is
  // a disable button.
  std::uint8_t op = 0;
  friend bool operator==(const PackButton&, const PackButton&) = default;
};

// One key of the keyboard preview: what it types without and with Shift, and its printed name.
struct PreviewKey {
  std::string base{};
  std::string shift{};
  // A view, unlike the two owned texts above: the characters must outlive the key and every copy
  // of it.
  std::string_view cap{};
  friend bool operator==(const PreviewKey&, const PreviewKey&) = default;
};

struct PreviewKeyRow {
  // A fraction is possible, so a row can start part of a key further in than the one above.
  float indent = 0.0F;  // in key pitches
  std::vector<PreviewKey> keys{};
  friend bool operator==(const PreviewKeyRow&, const PreviewKeyRow&) = default;
};

struct RowTag {
  std::string text{};
  std::uint64_t kind = 0;
  friend bool operator==(const RowTag&, const RowTag&) = default;
};

namespace row_kind {

// Compares member by member. The variant's own comparison needs an operator== on every
// alternative, so each new kind must use this too. Two values of a kind without fields are always
// equal. The semicolon comes from the place of use.
#define TAVN_ROW_KIND_EQUALITY(Name) friend bool operator==(const Name&, const Name&) = default

// Holds no on or off state; that belongs to the setting. As the first alternative it is also what
// a default-constructed RowKind contains.
struct Toggle {
  TAVN_ROW_KIND_EQUALITY(Toggle);
};
// Only the texts, in display order; the selected one is not part of the kind. The clipboard
// limit's "20", "50" and "100" choices are an example.
struct Segmented {
  std::vector<std::string> options{};
  TAVN_ROW_KIND_EQUALITY(Segmented);
};
// Has the same field as Segmented but is a type of its own, so it gets its own number and never
// compares equal to a Segmented with the same options.
struct Dropdown {
  std::vector<std::string> options{};
  TAVN_ROW_KIND_EQUALITY(Dropdown);
};
// An option may be "name\tnative name".
struct RadioList {
  std::vector<std::string> options{};
  TAVN_ROW_KIND_EQUALITY(RadioList);
};
struct Shortcut {
  TAVN_ROW_KIND_EQUALITY(Shortcut);
};
struct KeyCaps {
  std::vector<std::string> keys{};
  TAVN_ROW_KIND_EQUALITY(KeyCaps);
};
struct ToggleKeys {
  std::vector<std::string> keys{};
  TAVN_ROW_KIND_EQUALITY(ToggleKeys);
};
// What make_row_with_label sets by default; callers such as the phrase page's tab row then replace
// it.
struct Heading {
  TAVN_ROW_KIND_EQUALITY(Heading);
};
struct Feedback {
  TAVN_ROW_KIND_EQUALITY(Feedback);
};
struct Slider {
  // Not owned, so the text must outlive the row; a literal does.
  std::string_view suffix{};
  std::int64_t min = 0;
  // With the defaults the range is the single value 0, so a usable slider has to set its bounds.
  std::int64_t max = 0;
  std::int64_t step = 1;
  TAVN_ROW_KIND_EQUALITY(Slider);
};
// Bit i of one integer setting is option i.
struct MaskChecks {
  // Options 0 and 2 switched on make the value 1 + 4 = 5. The order is therefore part of what is
  // stored: inserting or swapping options changes the meaning of values already saved.
  std::vector<std::string> options{};
  TAVN_ROW_KIND_EQUALITY(MaskChecks);
};
struct Button {
  RowAction action;
  TAVN_ROW_KIND_EQUALITY(Button);
};
// Its buttons carry just an operation code and no RowAction, so the language and pack id here are
// what tell which pack an operation is for.
struct WordPack {
  std::string lang{};
  std::string pack_id{};
  std::string name{};
  std::vector<PackButton> buttons{};
  TAVN_ROW_KIND_EQUALITY(WordPack);
};
// The shell places a native text field on it by the row's id.
struct TextField {
  TAVN_ROW_KIND_EQUALITY(TextField);
};
struct TextFieldButton {
  std::string button_label{};
  RowAction button_action;
  bool button_enabled = true;
  // Names the button apart from the row's own id, which belongs to the field. It is a view, so its
  // text must outlive the row.
  std::string_view button_id{};
  TAVN_ROW_KIND_EQUALITY(TextFieldButton);
};
struct Note {
  TAVN_ROW_KIND_EQUALITY(Note);
};
struct Expander {
  // Part of the comparison, so opening or closing makes the row differ from its earlier self.
  bool expanded = false;
  TAVN_ROW_KIND_EQUALITY(Expander);
};
struct KeyboardPreview {
  std::vector<PreviewKeyRow> key_rows{};
  TAVN_ROW_KIND_EQUALITY(KeyboardPreview);
};
// Tone: 0 neutral, 2 warning, 3 error, any other value accent.
struct Notice {
  std::vector<std::string> lines{};
  std::uint8_t tone = 0;
  TAVN_ROW_KIND_EQUALITY(Notice);
};
struct TagList {
  std::vector<RowTag> tags{};
  std::string status{};
  TAVN_ROW_KIND_EQUALITY(TagList);
};
struct Progress {
  std::string text{};
  // Nothing here clamps it, so the builder must keep the range and avoid dividing by a zero total.
  // With 30 of 40 done it is 0.75.
  float fraction = 0.0F;  // 0 to 1
  TAVN_ROW_KIND_EQUALITY(Progress);
};
struct TextArea {
  TAVN_ROW_KIND_EQUALITY(TextArea);
};
// Vertical for traditional Mongolian.
struct TextBlock {
  std::vector<std::string> lines{};
  bool vertical = false;
  TAVN_ROW_KIND_EQUALITY(TextBlock);
};
struct CandidatePreview {
  TAVN_ROW_KIND_EQUALITY(CandidatePreview);
};
// The kind of the phrase and clipboard rows: edit, pin and delete for the one, copy and delete for
// the other.
struct ListItem {
  std::vector<RowButton> buttons{};
  TAVN_ROW_KIND_EQUALITY(ListItem);
};
// with_switch adds the switch of the setting the row's id names after the buttons.
struct ButtonsRow {
  std::vector<RowButton> buttons{};
  bool with_switch = false;
  TAVN_ROW_KIND_EQUALITY(ButtonsRow);
};
// Stands outside the cards; its label only names the bar.
struct ButtonBar {
  std::vector<RowButton> buttons{};
  bool centered = false;
  TAVN_ROW_KIND_EQUALITY(ButtonBar);
};
struct Radio {
  TAVN_ROW_KIND_EQUALITY(Radio);
};
// Like the option kinds it does not say which tab is chosen, so switching tabs leaves this value
// equal.
struct Tabs {
  std::vector<std::string> tabs{};
  TAVN_ROW_KIND_EQUALITY(Tabs);
};
struct ValueText {
  std::string value{};
  TAVN_ROW_KIND_EQUALITY(ValueText);
};
// The last alternative, number 30; a kind placed before it shifts that number and trips the checks
// below.
struct TryOut {
  TAVN_ROW_KIND_EQUALITY(TryOut);
};

#undef TAVN_ROW_KIND_EQUALITY

}  // namespace row_kind

using RowKind = std::variant<row_kind::Toggle, row_kind::Segmented, row_kind::Dropdown, row_kind::RadioList,
                             row_kind::Shortcut, row_kind::KeyCaps, row_kind::ToggleKeys, row_kind::Heading,
                             row_kind::Feedback, row_kind::Slider, row_kind::MaskChecks, row_kind::Button,
                             row_kind::WordPack, row_kind::TextField, row_kind::TextFieldButton, row_kind::Note,
                             row_kind::Expander, row_kind::KeyboardPreview, row_kind::Notice, row_kind::TagList,
                             row_kind::Progress, row_kind::TextArea, row_kind::TextBlock, row_kind::CandidatePreview,
                             row_kind::ListItem, row_kind::ButtonsRow, row_kind::ButtonBar, row_kind::Radio,
                             row_kind::Tabs, row_kind::ValueText, row_kind::TryOut>;

// The kinds by number, for switches over a row's kind.
enum class RowKindId : std::uint8_t {
  // The order must repeat that of RowKind exactly, since kind_id converts by position and not by
  // name. A new kind goes at the same place in both lists and gets its own check below.
  Toggle,
  Segmented,
  Dropdown,
  RadioList,
  Shortcut,
  KeyCaps,
  ToggleKeys,
  Heading,
  Feedback,
  Slider,
  MaskChecks,
  Button,
  WordPack,
  TextField,
  TextFieldButton,
  Note,
  Expander,
  KeyboardPreview,
  Notice,
  TagList,
  Progress,
  TextArea,
  TextBlock,
  CandidatePreview,
  ListItem,
  ButtonsRow,
  ButtonBar,
  Radio,
  Tabs,
  ValueText,
  TryOut,
};

// A variant left valueless by an exception has the index variant_npos, which becomes 255 here and
// matches no enumerator.
inline RowKindId kind_id(const RowKind& kind) { return static_cast<RowKindId>(kind.index()); }

namespace row_kind_checks {
// Declared without a body, so using it with anything but a std::variant does not compile.
template <class T, class Variant>
struct NumberOf;
template <class T, class... Kinds>
struct NumberOf<T, std::variant<Kinds...>> {
  // Counts the alternatives before T: the fold adds one for each other type and stops at the first
  // match. For Dropdown it passes Toggle and Segmented and yields 2. A type not in the list yields
  // the full count, 31, which equals no enumerator.
  static constexpr std::size_t value = [] {
    std::size_t i = 0;
    (void)((std::is_same_v<T, Kinds> ? false : (++i, true)) && ...);
    return i;
  }();
};
template <class T>
constexpr bool numbered_as(RowKindId id) {
  return NumberOf<T, RowKind>::value == static_cast<std::size_t>(id);
}
}  // namespace row_kind_checks

// Fails when a kind is added to or removed from the variant, a reminder to bring the enumeration
// and the checks below into line.
static_assert(std::variant_size_v<RowKind> == 31);
// Pins three numbers absolutely. The pairwise checks below would still pass if both lists were
// reordered alike, yet the numbers used elsewhere would have moved.
static_assert(static_cast<int>(RowKindId::Heading) == 7 && static_cast<int>(RowKindId::ButtonBar) == 26 &&
              static_cast<int>(RowKindId::TryOut) == 30);
// One check for each kind, comparing its place in the variant with its enumerator. Swapping two
// entries in only one of the lists stops the build here instead of having one control treated as
// another.
static_assert(row_kind_checks::numbered_as<row_kind::Toggle>(RowKindId::Toggle));
static_assert(row_kind_checks::numbered_as<row_kind::Segmented>(RowKindId::Segmented));
static_assert(row_kind_checks::numbered_as<row_kind::Dropdown>(RowKindId::Dropdown));
static_assert(row_kind_checks::numbered_as<row_kind::RadioList>(RowKindId::RadioList));
static_assert(row_kind_checks::numbered_as<row_kind::Shortcut>(RowKindId::Shortcut));
static_assert(row_kind_checks::numbered_as<row_kind::KeyCaps>(RowKindId::KeyCaps));
static_assert(row_kind_checks::numbered_as<row_kind::ToggleKeys>(RowKindId::ToggleKeys));
static_assert(row_kind_checks::numbered_as<row_kind::Heading>(RowKindId::Heading));
static_assert(row_kind_checks::numbered_as<row_kind::Feedback>(RowKindId::Feedback));
static_assert(row_kind_checks::numbered_as<row_kind::Slider>(RowKindId::Slider));
static_assert(row_kind_checks::numbered_as<row_kind::MaskChecks>(RowKindId::MaskChecks));
static_assert(row_kind_checks::numbered_as<row_kind::Button>(RowKindId::Button));
static_assert(row_kind_checks::numbered_as<row_kind::WordPack>(RowKindId::WordPack));
static_assert(row_kind_checks::numbered_as<row_kind::TextField>(RowKindId::TextField));
static_assert(row_kind_checks::numbered_as<row_kind::TextFieldButton>(RowKindId::TextFieldButton));
static_assert(row_kind_checks::numbered_as<row_kind::Note>(RowKindId::Note));
static_assert(row_kind_checks::numbered_as<row_kind::Expander>(RowKindId::Expander));
static_assert(row_kind_checks::numbered_as<row_kind::KeyboardPreview>(RowKindId::KeyboardPreview));
static_assert(row_kind_checks::numbered_as<row_kind::Notice>(RowKindId::Notice));
static_assert(row_kind_checks::numbered_as<row_kind::TagList>(RowKindId::TagList));
static_assert(row_kind_checks::numbered_as<row_kind::Progress>(RowKindId::Progress));
static_assert(row_kind_checks::numbered_as<row_kind::TextArea>(RowKindId::TextArea));
static_assert(row_kind_checks::numbered_as<row_kind::TextBlock>(RowKindId::TextBlock));
static_assert(row_kind_checks::numbered_as<row_kind::CandidatePreview>(RowKindId::CandidatePreview));
static_assert(row_kind_checks::numbered_as<row_kind::ListItem>(RowKindId::ListItem));
static_assert(row_kind_checks::numbered_as<row_kind::ButtonsRow>(RowKindId::ButtonsRow));
static_assert(row_kind_checks::numbered_as<row_kind::ButtonBar>(RowKindId::ButtonBar));
static_assert(row_kind_checks::numbered_as<row_kind::Radio>(RowKindId::Radio));
static_assert(row_kind_checks::numbered_as<row_kind::Tabs>(RowKindId::Tabs));
static_assert(row_kind_checks::numbered_as<row_kind::ValueText>(RowKindId::ValueText));
static_assert(row_kind_checks::numbered_as<row_kind::TryOut>(RowKindId::TryOut));

}  // namespace tavn::settings_model

// SPDX-License-Identifier: Apache-2.0
#include "term_host/key_script.h"

#include <array>
#include <optional>
#include <utility>

#include "keymap/key_names.h"

namespace tavn {
namespace {

// Turns script text or raw terminal bytes into the keys that type them, through a table of named
// keys and a search of the US layout. Both decoders walk their input with an index and ask
// named_key for words and control bytes, char_key for single characters. The script parser gives
// up at the first thing it cannot type, while the byte decoder skips what it does not know and
// keeps an unfinished escape sequence in the caller's buffer for its next call.
struct Named {
  std::string_view name;
  TermKey key;
};

// The code below dereferences named_key for space, enter, tab, bs, esc and shift without a check,
// so those entries must stay.
const std::array kNamedKeys{
    Named{"space", {0x20, 0x39}},  Named{"enter", {0x0D, 0x1C}}, Named{"tab", {0x09, 0x0F}},
    Named{"bs", {0x08, 0x0E}},     Named{"del", {0x2E, 0x53}},   Named{"esc", {0x1B, 0x01}},
    Named{"shift", {0x10, 0x2A, kShiftMod, true}},
    Named{"left", {0x25, 0x4B}},   Named{"right", {0x27, 0x4D}}, Named{"up", {0x26, 0x48}},
    Named{"down", {0x28, 0x50}},   Named{"home", {0x24, 0x47}},  Named{"end", {0x23, 0x4F}},
    Named{"pgup", {0x21, 0x49}},   Named{"pgdn", {0x22, 0x51}},
};

// The character key that types c on the US layout, Shift included when c is its shifted half.
std::optional<TermKey> char_key(char c) {
  if (c == ' ') return *named_key("space");
  for (const KeyName& key : key_names()) {
    if (key.us_base == c) return TermKey{key.vk, key.scan, 0};
    if (key.us_shift == c) return TermKey{key.vk, key.scan, kShiftMod};
  }
  return std::nullopt;
}

// The key of a CSI or SS3 sequence's final part ("A", "5~", ...).
const TermKey* sequence_key(std::string_view tail) {
  static const std::pair<std::string_view, std::string_view> kSequences[] = {
      {"A", "up"},  {"B", "down"}, {"C", "right"}, {"D", "left"}, {"H", "home"}, {"F", "end"},
      {"1~", "home"}, {"4~", "end"}, {"3~", "del"}, {"5~", "pgup"}, {"6~", "pgdn"}};
  for (const auto& [bytes, name] : kSequences) {
    // The whole tail must match, so a sequence with modifier parameters such as "1;2A" gives no
    // key.
    if (bytes == tail) return named_key(name);
  }
  return nullptr;
}

}  // namespace

const TermKey* named_key(std::string_view name) {
  for (const Named& named : kNamedKeys) {
    if (named.name == name) return &named.key;
  }
  return nullptr;
}

Result<std::vector<TermKey>> parse_key_script(std::string_view script) {
  std::vector<TermKey> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      const std::size_t close = script.find('}', i + 1);
      if (close == std::string_view::npos) return fail("unclosed { at " + std::to_string(i));
      const std::string_view name = script.substr(i + 1, close - i - 1);
      if (name == "lbrace") {
        // A bare { opens a name, so the character itself needs this branch; the dereference relies
        // on the layout table having a key for it.
        keys.push_back(*char_key('{'));
      } else if (const TermKey* key = named_key(name)) {
        keys.push_back(*key);
      } else {
        return fail("unknown key {" + std::string(name) + "}");
      }
      // Stops on the closing brace; the loop's own ++i steps past it.
      i = close;
      continue;
    }
    auto key = char_key(script[i]);
    if (!key) return fail("no key types '" + std::string(1, script[i]) + "'");
    keys.push_back(*key);
  }
  return keys;
}

std::vector<TermKey> take_terminal_keys(std::string& pending, bool flush) {
  std::vector<TermKey> keys;
  std::size_t i = 0;
  while (i < pending.size()) {
    const auto byte = static_cast<unsigned char>(pending[i]);
    if (byte == 0x1B) {
      const bool introducer = i + 1 < pending.size() && (pending[i + 1] == '[' || pending[i + 1] == 'O');
      if (!introducer) {
        if (i + 1 == pending.size() && !flush) break;  // the rest of a sequence may follow
        keys.push_back(*named_key("esc"));
        // Takes the ESC alone, so ESC followed by "a" gives Escape and then the key for "a".
        ++i;
        continue;
      }
      std::size_t end = i + 2;
      while (end < pending.size() && !(pending[end] >= 0x40 && pending[end] <= 0x7E)) ++end;
      if (end == pending.size()) {
        if (!flush) break;
        i = end;  // a cut-off sequence types nothing
        continue;
      }
      // For ESC [ 5 ~ at i = 0, end is 3 and the tail is the 2 bytes from index 2, "5~".
      if (const TermKey* key = sequence_key(std::string_view(pending).substr(i + 2, end - i - 1))) keys.push_back(*key);
      i = end + 1;
      continue;
    }
    ++i;
    if (byte == '\r' || byte == '\n') {
      keys.push_back(*named_key("enter"));
    } else if (byte == 0x7F || byte == 0x08) {
      keys.push_back(*named_key("bs"));
    } else if (byte == '\t') {
      keys.push_back(*named_key("tab"));
    } else if (byte == 0x00) {
      keys.push_back(*named_key("shift"));
    } else if (auto key = char_key(static_cast<char>(byte))) {
      keys.push_back(*key);
    }
  }
  // A break above leaves i on the ESC of the unfinished sequence, so the erase keeps it whole.
  pending.erase(0, i);
  return keys;
}

}  // namespace tavn

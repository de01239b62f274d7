// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/monitor_layout.h"

#include <charconv>
#include <optional>

namespace tavn {
namespace {

// More digits than this can only be out of every range; they are read as "too large" rather
// than overflowing.
constexpr std::size_t kMaxDigits = 9;
constexpr std::int64_t kTooLarge = 1'000'000'000;

std::string monitor_name(std::size_t index) { return "monitor " + std::to_string(index + 1); }

std::string rect_text(const WindowRect& rect) {
  return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " + std::to_string(rect.left) +
         "," + std::to_string(rect.top);
}

bool side_fits(std::int64_t side) { return side >= kMinMonitorSide && side <= kMaxMonitorSide; }

std::string sides_rule() {
  return "each side must be " + std::to_string(kMinMonitorSide) + " to " + std::to_string(kMaxMonitorSide) +
         " pixels";
}

bool overlap(const WindowRect& a, const WindowRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const WindowRect& inner, const WindowRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::expected<void, std::string> check_one(const Monitor& monitor, std::size_t index) {
  const std::string name = monitor_name(index);
  const WindowRect& rect = monitor.rect;
  if (!side_fits(rect.width()) || !side_fits(rect.height())) {
    return std::unexpected(name + " is " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) +
                           ", but " + sides_rule());
  }
  if (rect.left < kMinScreenCoordinate || rect.top < kMinScreenCoordinate || rect.right > kMaxScreenCoordinate ||
      rect.bottom > kMaxScreenCoordinate) {
    return std::unexpected(name + " (" + rect_text(rect) + ") reaches outside the screen coordinates " +
                           std::to_string(kMinScreenCoordinate) + ".." + std::to_string(kMaxScreenCoordinate));
  }
  if (monitor.dpi < kMinMonitorDpi || monitor.dpi > kMaxMonitorDpi) {
    return std::unexpected(name + " has " + std::to_string(monitor.dpi) + " dpi, outside " +
                           std::to_string(kMinMonitorDpi) + ".." + std::to_string(kMaxMonitorDpi));
  }
  if (monitor.work.width() < 1 || monitor.work.height() < 1 || !inside(monitor.work, rect)) {
    return std::unexpected(name + " has a work area (" + rect_text(monitor.work) + ") that is empty or not inside it");
  }
  return {};
}

// A cursor over one monitor's text.
class PieceReader {
 public:
  explicit PieceReader(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }
  std::string_view rest() const { return text_.substr(position_); }

  bool take(char c) {
    if (at_end() || text_[position_] != c) return false;
    ++position_;
    return true;
  }

  std::optional<std::int64_t> number() {
    std::size_t end = position_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
    const std::size_t digits = end - position_;
    if (digits == 0) return std::nullopt;
    std::int64_t value = kTooLarge;
    if (digits <= kMaxDigits) (void)std::from_chars(text_.data() + position_, text_.data() + end, value);
    position_ = end;
    return value;
  }

  // '+' or '-', then the digits; "+-" makes the number negative as well.
  std::optional<std::int64_t> signed_offset() {
    bool negative = false;
    if (take('+')) {
      negative = take('-');
    } else if (take('-')) {
      negative = true;
    } else {
      return std::nullopt;
    }
    const auto value = number();
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

struct ParsedPiece {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::optional<std::pair<std::int64_t, std::int64_t>> origin;
  std::int64_t dpi = kDefaultMonitorDpi;
};

std::expected<ParsedPiece, std::string> parse_piece(std::string_view piece, std::size_t index) {
  const std::string name = monitor_name(index);
  if (piece.empty()) return std::unexpected(name + " is empty");
  const std::string quoted = name + " (\"" + std::string(piece) + "\")";
  PieceReader reader(piece);
  ParsedPiece parsed;
  const auto width = reader.number();
  const bool has_x = width && reader.take('x');
  const auto height = has_x ? reader.number() : std::nullopt;
  if (!height) return std::unexpected(quoted + " does not start with WIDTHxHEIGHT");
  parsed.width = *width;
  parsed.height = *height;
  if (reader.rest().starts_with('+') || reader.rest().starts_with('-')) {
    const auto x = reader.signed_offset();
    const auto y = x ? reader.signed_offset() : std::nullopt;
    if (!y) return std::unexpected(quoted + " has an offset that is not +X+Y");
    parsed.origin.emplace(*x, *y);
  }
  if (reader.take('@')) {
    const auto dpi = reader.number();
    if (!dpi) return std::unexpected(quoted + " has no number after '@'");
    parsed.dpi = *dpi;
  }
  if (!reader.at_end()) return std::unexpected(quoted + " has \"" + std::string(reader.rest()) + "\" left over");
  if (!side_fits(parsed.width) || !side_fits(parsed.height)) return std::unexpected(quoted + ": " + sides_rule());
  if (parsed.dpi < kMinMonitorDpi || parsed.dpi > kMaxMonitorDpi) {
    return std::unexpected(quoted + ": the dpi must be " + std::to_string(kMinMonitorDpi) + ".." +
                           std::to_string(kMaxMonitorDpi));
  }
  if (parsed.origin && (parsed.origin->first < kMinScreenCoordinate || parsed.origin->first > kMaxScreenCoordinate ||
                        parsed.origin->second < kMinScreenCoordinate ||
                        parsed.origin->second > kMaxScreenCoordinate)) {
    return std::unexpected(quoted + ": the offset is outside the screen coordinates");
  }
  return parsed;
}

}  // namespace

Monitor monitor_with_task_bar(WindowRect rect, std::uint32_t dpi) {
  WindowRect work = rect;
  work.bottom -= kTaskBarHeight;
  return Monitor{rect, work, dpi};
}

std::vector<Monitor> default_monitor_layout() {
  return {monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, kDefaultMonitorDpi)};
}

std::expected<void, std::string> check_monitor_layout(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return std::unexpected("there is no monitor");
  if (monitors.size() > kMaxMonitors) {
    return std::unexpected(std::to_string(monitors.size()) + " monitors are more than " + std::to_string(kMaxMonitors));
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (auto checked = check_one(monitors[i], i); !checked) return checked;
  }
  if (monitors.front().rect.left != 0 || monitors.front().rect.top != 0) {
    return std::unexpected("the primary (monitor 1) is at " + std::to_string(monitors.front().rect.left) + "," +
                           std::to_string(monitors.front().rect.top) + ", not 0,0");
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    for (std::size_t j = i + 1; j < monitors.size(); ++j) {
      if (overlap(monitors[i].rect, monitors[j].rect)) {
        return std::unexpected(monitor_name(i) + " (" + rect_text(monitors[i].rect) + ") and " + monitor_name(j) +
                               " (" + rect_text(monitors[j].rect) + ") overlap");
      }
    }
  }
  return {};
}

std::expected<std::vector<Monitor>, std::string> parse_monitor_layout(std::string_view text) {
  std::vector<Monitor> monitors;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(';', start);
    const std::string_view piece =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const std::size_t index = monitors.size();
    if (index == kMaxMonitors) return std::unexpected("more than " + std::to_string(kMaxMonitors) + " monitors");
    auto parsed = parse_piece(piece, index);
    if (!parsed) return std::unexpected(parsed.error());
    std::int64_t left = 0;
    std::int64_t top = 0;
    if (parsed->origin) {
      left = parsed->origin->first;
      top = parsed->origin->second;
    } else if (!monitors.empty()) {
      left = monitors.back().rect.right;
      top = monitors.back().rect.top;
    }
    const std::int64_t right = left + parsed->width;
    const std::int64_t bottom = top + parsed->height;
    if (right > kMaxScreenCoordinate || bottom > kMaxScreenCoordinate) {
      return std::unexpected(monitor_name(index) + " (\"" + std::string(piece) +
                             "\") reaches past the screen coordinates");
    }
    monitors.push_back(monitor_with_task_bar(
        WindowRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
                   static_cast<std::int32_t>(bottom)},
        static_cast<std::uint32_t>(parsed->dpi)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (auto checked = check_monitor_layout(monitors); !checked) return std::unexpected(checked.error());
  return monitors;
}

}  // namespace tavn

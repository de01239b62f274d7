// SPDX-License-Identifier: Apache-2.0
#include "link/reply_dump.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ipc/message_codecs.h"
#include "ipc/message_fields.h"

namespace tavn::settings_link {
namespace {

// Builds the log line for a Response by walking its data recursively. reply_debug_dump calls
// Dumper::tagged, which writes the variant's name and gives the held alternative to fields. That
// visits the members and calls value for each, and value comes back to fields for nested records
// and unions. All steps append to one string. User text is held back in fields, before value is
// reached, because value prints a string's content.
template <class S, class... Of>
inline constexpr bool kOneOf = (std::is_same_v<S, Of> || ...);

// The fields that carry what the user typed, was offered or will see inserted. The log may be
// sent along with a problem report, so these show only their length.
template <class S>
bool is_user_text(std::string_view field) {
  // The names are compared with those visit_fields passes, so a renamed member must be renamed
  // here too, or its text is printed in full.
  if constexpr (std::is_same_v<S, response::KeyResponse>) {
    return field == "commit_text" || field == "composing";
  } else if constexpr (std::is_same_v<S, Cand>) {
    return field == "text" || field == "display";
  } else if constexpr (kOneOf<S, response::ControlResult, server_event::Commit, server_event::EmojiPanelCommit,
                              server_event::TranslationPanelCommit, server_event::VoiceRevision>) {
    return field == "text";
  } else {
    // Strings of a type without a branch above are printed as they are.
    return false;
  }
}

// Gives the name written before a nested record. The condition sizeof(S) == 0 depends on S, so the
// assertion fires only when a type without a branch is used, and a forgotten record stops the
// build.
template <class S>
constexpr std::string_view record_name() {
  if constexpr (std::is_same_v<S, CommitTarget>) return "CommitTarget";
  else if constexpr (std::is_same_v<S, HostKey>) return "HostKey";
  else if constexpr (std::is_same_v<S, Cand>) return "Cand";
  else if constexpr (std::is_same_v<S, PreservedKey>) return "PreservedKey";
  else if constexpr (std::is_same_v<S, ServiceStatus>) return "ServiceStatus";
  else if constexpr (std::is_same_v<S, DownloadProgress>) return "DownloadProgress";
  else if constexpr (std::is_same_v<S, LangStatus>) return "LangStatus";
  else if constexpr (std::is_same_v<S, OfflineSnapshot>) return "OfflineSnapshot";
  else static_assert(sizeof(S) == 0, "a record a reply carries needs its name here");
}

// Keeps a reference to the caller's string, which must outlive the Dumper.
class Dumper {
 public:
  explicit Dumper(std::string& out) : out_(out) {}

  void value(bool v) { out_ += v ? "true" : "false"; }
  void value(std::uint32_t v) { fmt::format_to(std::back_inserter(out_), "{}", v); }
  void value(std::int32_t v) { fmt::format_to(std::back_inserter(out_), "{}", v); }
  void value(std::uint64_t v) { fmt::format_to(std::back_inserter(out_), "{}", v); }
  void value(double v) { fmt::format_to(std::back_inserter(out_), "{}", v); }
  void value(const std::string& v) { append_message_string(out_, v); }
  // The enumerator's number is the index into the name table, without a range check, so the table
  // must follow the order of the enumerators.
  void value(OfflineState v) { out_ += message_fields::kOfflineStateNames[static_cast<std::size_t>(v)]; }
  void value(OcrAvailability v) { out_ += message_fields::kOcrAvailabilityNames[static_cast<std::size_t>(v)]; }
  // ServerEvent and Response need their own overloads: these win over the class template below,
  // which would ask record_name for a name it does not have.
  void value(const ServerEvent& v) { tagged(v); }
  void value(const Response& v) { tagged(v); }

  template <class T>
    requires std::is_class_v<T>
  void value(const T& record) {
    out_ += record_name<T>();
    fields(record);
  }

  template <class T>
  void value(const std::optional<T>& v) {
    optional(v, [this](const T& inner) { value(inner); });
  }

  template <class T>
  void value(const std::vector<T>& list) {
    out_ += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ", ";
      value(list[i]);
    }
    out_ += ']';
  }

  template <class U>
  void tagged(const U& u) {
    // The names must stand in the order of the variant's alternatives, since index() picks from
    // them.
    out_ += message_fields::UnionInfo<U>::names[u.index()];
    std::visit([&](const auto& alternative) { fields(alternative); }, static_cast<const typename U::Base&>(u));
  }

 private:
  // " { name: value, … }", nothing for a record without fields.
  template <class S>
  void fields(const S& record) {
    // Still true after the visit when the record has no fields, so neither brace is written. Two
    // fields a and b give " { a: 1, b: 2 }".
    bool first = true;
    auto field = [&](std::string_view name, const auto& member, auto) {
      out_ += first ? " { " : ", ";
      first = false;
      out_ += name;
      out_ += ": ";
      using T = std::remove_cvref_t<decltype(member)>;
      // Only plain and optional strings are checked. A member of another type goes to value even
      // if is_user_text names it.
      if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
        if (is_user_text<S>(name)) return hidden(member);
      }
      value(member);
    };
    message_fields::visit_fields(record, field);
    if (!first) out_ += " }";
  }

  void hidden(const std::string& text) { fmt::format_to(std::back_inserter(out_), "<{} bytes>", text.size()); }
  void hidden(const std::optional<std::string>& text) {
    // Absence stays visible: a missing text shows None, a five-byte one Some(<5 bytes>).
    optional(text, [this](const std::string& inner) { hidden(inner); });
  }

  template <class T, class Show>
  void optional(const std::optional<T>& v, Show show) {
    if (!v) {
      out_ += "None";
      return;
    }
    out_ += "Some(";
    show(*v);
    out_ += ')';
  }

  std::string& out_;
};

}  // namespace

std::string reply_debug_dump(const Response& reply) {
  std::string out;
  Dumper(out).tagged(reply);
  return out;
}

}  // namespace tavn::settings_link

// SPDX-License-Identifier: Apache-2.0
#pragma once
// A context's UTF-16 text and the anchors that follow its edits: every range of the context and
// its selection register their anchors here. An edit replaces [from, to) by new text; an anchor
// at or after `to` moves by the change in length (so text inserted at an anchor lands before it),
// one inside (from, to) goes to `from` (the text around it was deleted), one at or before `from`
// stays.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::sim {

struct Anchors {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const Anchors&, const Anchors&) = default;
};

// Where an anchor goes when text is inserted exactly at it: after the new text (Forward, as every
// range's anchors) or before it (Backward). A composition's start is Backward and its end Forward,
// so it takes what is typed at either end; an attribute's span is the other way round, so text
// typed next to it does not take the attribute.
enum class Gravity { Forward, Backward };
struct AnchorGravity {
  Gravity start = Gravity::Forward;
  Gravity end = Gravity::Forward;
};

// Where one anchor goes when [from, to) is replaced by inserted units.
std::size_t follow_edit(std::size_t anchor, std::size_t from, std::size_t to, std::size_t inserted,
                        Gravity gravity = Gravity::Forward);

class TextStore {
 public:
  explicit TextStore(std::u16string text) : text_(std::move(text)) {}
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  const std::u16string& text() const { return text_; }
  std::size_t length() const { return text_.size(); }

  // from and to are clamped to the text (to not before from). Every tracked anchor follows.
  void replace(std::size_t from, std::size_t to, std::u16string_view with);

  void track(Anchors* anchors, AnchorGravity gravity = {}) { tracked_.push_back({anchors, gravity}); }
  void untrack(Anchors* anchors);

  // The stretches of the present text that edits replaced since forget_changes, in text order:
  // later edits move, grow and join them (stretches that touch are one); a deletion leaves an
  // empty stretch where the text was. An edit that replaced nothing by nothing is none.
  const std::vector<Anchors>& changed() const { return changed_; }
  void forget_changes() { changed_.clear(); }

 private:
  void note_change(std::size_t from, std::size_t to, std::size_t inserted);

  struct Tracked {
    Anchors* anchors;
    AnchorGravity gravity;
  };
  std::u16string text_;
  std::vector<Tracked> tracked_;
  std::vector<Anchors> changed_;
};

// Anchors registered with a store for as long as they live.
class TrackedAnchors {
 public:
  TrackedAnchors(TextStore& store, Anchors at, AnchorGravity gravity = {}) : store_(store), anchors_(at) {
    store_.track(&anchors_, gravity);
  }
  TrackedAnchors(const TrackedAnchors&) = delete;
  TrackedAnchors& operator=(const TrackedAnchors&) = delete;
  ~TrackedAnchors() { store_.untrack(&anchors_); }

  Anchors& get() { return anchors_; }
  const Anchors& get() const { return anchors_; }

 private:
  TextStore& store_;
  Anchors anchors_;
};

}  // namespace tavn::sim

// SPDX-License-Identifier: Apache-2.0
#include "sim/object_model_objects.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tip/com/bstr.h"
#include "tip/com/variant.h"

namespace tavn::sim {
namespace {

using com::DISPID;
using com::VARIANT;

// Answers automation calls on a simulated document with four kinds of object over one
// ObjectModelState. A caller turns a name into a DISPID, which is the Member value itself, and
// passes it to Invoke; that checks the member, runs the test's hook, applies any fault and leaves
// the real answer to the class's get or call. The Application leads to a Selection, that to a
// Range, and both Application and Range to a Document. Application and Document note themselves in
// uncounted slots of the state and clear them on destruction, which keeps their identity stable
// while they are held.
enum class Member : DISPID { Hwnd = 1, Selection, Document, Range, Start, End, Duplicate, SetRange, Text, StoryType };

struct MemberName {
  std::u16string_view name;
  Member member;
};

constexpr MemberName kMembers[] = {
    {u"Hwnd", Member::Hwnd},           {u"Selection", Member::Selection}, {u"Document", Member::Document},
    {u"Range", Member::Range},         {u"Start", Member::Start},         {u"End", Member::End},
    {u"Duplicate", Member::Duplicate}, {u"SetRange", Member::SetRange},   {u"Text", Member::Text},
    {u"StoryType", Member::StoryType},
};

// Folds A to Z only, which is enough because every name in kMembers is ASCII.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::optional<MemberName> member_named(std::u16string_view name) {
  for (const MemberName& known : kMembers) {
    if (std::ranges::equal(known.name, name, {}, lower, lower)) return known;
  }
  return std::nullopt;
}

// Gives the spelling under which faults and hooks are stored, whatever letter case the caller used
// to resolve the name.
std::u16string_view name_of(Member member) {
  for (const MemberName& known : kMembers) {
    if (known.member == member) return known.name;
  }
  return {};
}

void put_int(VARIANT& result, std::int32_t value) {
  result.vt = com::VT_I4;
  result.lVal = value;
}

// detach moves the reference into the VARIANT, so whoever clears the VARIANT releases it.
void put_object(VARIANT& result, ComPtr<com::IDispatch> object) {
  result.vt = com::VT_DISPATCH;
  result.pdispVal = object.detach();
}

// The length is passed explicitly, so an empty text or one with embedded nulls is copied whole.
// When the allocation fails, result is left untouched.
com::HRESULT put_text(VARIANT& result, std::u16string_view text) {
  const com::BSTR copy = com::SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
  if (copy == nullptr) return com::E_OUTOFMEMORY;
  result.vt = com::VT_BSTR;
  result.bstrVal = copy;
  return com::S_OK;
}

// The same answer in another type, for a reader that must look at the type it gets.
void disguise(VARIANT& result) {
  switch (result.vt) {
    case com::VT_I4: {
      // The number is read before put_text overwrites the VARIANT: 42 becomes the string "42".
      const std::string digits = std::to_string(result.lVal);
      (void)put_text(result, std::u16string(digits.begin(), digits.end()));
      break;
    }
    case com::VT_BSTR: {
      // The length has to be read before VariantClear frees the string: "abc" becomes the number
      // 3.
      const std::uint32_t length = com::SysStringLen(result.bstrVal);
      (void)com::VariantClear(&result);
      put_int(result, static_cast<std::int32_t>(length));
      break;
    }
    case com::VT_DISPATCH:
      result.vt = com::VT_UNKNOWN;  // the same reference, as its IUnknown
      break;
    default:
      break;
  }
}

// Carries the IDispatch protocol for all the objects; a derived class supplies the list of members
// it has and their answers. A member outside that list is refused twice over: "Hwnd" asked of a
// Range gives DISP_E_UNKNOWNNAME, and its id passed straight to Invoke gives
// DISP_E_MEMBERNOTFOUND.
class AutomationObject : public ComObject<com::IDispatch> {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    // Both interfaces yield the same pointer, as COM identity requires: a caller can compare
    // IUnknown pointers to learn whether two Documents are one object.
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) return hand_out(static_cast<com::IDispatch*>(this), out);
    return com::E_NOINTERFACE;
  }

  HRESULT GetTypeInfoCount(com::UINT* count) override {
    if (count == nullptr) return com::E_INVALIDARG;
    *count = 0;
    return com::S_OK;
  }

  HRESULT GetTypeInfo(com::UINT, com::LCID, com::ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return com::E_NOTIMPL;
  }

  HRESULT GetIDsOfNames(const IID&, com::LPOLESTR* names, com::UINT count, com::LCID locale, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0 || names[0] == nullptr) return com::E_INVALIDARG;
    // Noted before the lookup, so a locale counts even when the name is not found.
    state_->name_locales.insert(locale);
    // Every id is unknown until proven otherwise. With count 2 and "Start" first, ids[0] gets its
    // member, ids[1] stays DISPID_UNKNOWN and the call still reports DISP_E_UNKNOWNNAME.
    std::fill(ids, ids + count, com::DISPID_UNKNOWN);
    const std::optional<MemberName> found = member_named(names[0]);
    if (!found || !has(found->member) || fault_of(found->member) == MemberFault::UnknownName) {
      return com::DISP_E_UNKNOWNNAME;
    }
    ids[0] = static_cast<DISPID>(found->member);
    // No member takes named arguments.
    return count == 1 ? com::S_OK : com::DISP_E_UNKNOWNNAME;
  }

  HRESULT Invoke(DISPID id, const IID& reserved, com::LCID, com::WORD flags, com::DISPPARAMS* parameters,
                 VARIANT* result, com::EXCEPINFO*, com::UINT*) override {
    if (!(reserved == com::IID_NULL)) return com::DISP_E_UNKNOWNINTERFACE;
    // Any number may arrive here; the enum's fixed underlying type makes the cast well defined,
    // and has then rejects ids this object does not offer.
    const auto member = static_cast<Member>(id);
    if (!has(member)) return com::DISP_E_MEMBERNOTFOUND;
    if (parameters == nullptr) return com::E_INVALIDARG;
    // Emptied before anything below can fail, so a refused call leaves VT_EMPTY rather than the
    // caller's old contents.
    if (result != nullptr) com::VariantInit(result);
    if (const auto hook = state_->hooks.find(name_of(member)); hook != state_->hooks.end() && hook->second) {
      // A copy: the hook may replace itself.
      const std::function<void()> run = hook->second;
      run();
    }
    // Read after the hook, so a hook can set or lift the fault for the very call that triggered
    // it. The hook also runs for calls that the checks below refuse.
    const MemberFault fault = fault_of(member);
    if (fault == MemberFault::CallFails) return com::DISP_E_EXCEPTION;
    // SetRange leaves result empty, so WrongType and NullObject have no effect on it.
    if (member == Member::SetRange) {
      if ((flags & com::DISPATCH_METHOD) == 0) return com::DISP_E_MEMBERNOTFOUND;
      return call(member, *parameters);
    }
    // Tested as a bit, so a caller that combines DISPATCH_METHOD with DISPATCH_PROPERTYGET is
    // served too.
    if ((flags & com::DISPATCH_PROPERTYGET) == 0) return com::DISP_E_MEMBERNOTFOUND;
    if (parameters->cArgs != 0) return com::DISP_E_BADPARAMCOUNT;
    if (result == nullptr) return com::E_INVALIDARG;
    if (const HRESULT got = get(member, *result); com::failed(got)) return got;
    if (fault == MemberFault::WrongType) disguise(*result);
    // Applies to every property, numbers and strings included: "Start" then also comes as
    // VT_DISPATCH. The real answer is cleared first, or its string or reference would leak.
    if (fault == MemberFault::NullObject) {
      (void)com::VariantClear(result);
      result->vt = com::VT_DISPATCH;
      result->pdispVal = nullptr;
    }
    return com::S_OK;
  }

 protected:
  AutomationObject(std::shared_ptr<ObjectModelState> state, std::vector<Member> members)
      : state_(std::move(state)), members_(std::move(members)) {
    ++state_->live_objects;
  }
  ~AutomationObject() override { --state_->live_objects; }

  // Invoke calls this with result emptied and the flags and argument count already checked.
  virtual HRESULT get(Member member, VARIANT& result) = 0;
  virtual HRESULT call(Member, const com::DISPPARAMS&) { return com::DISP_E_MEMBERNOTFOUND; }

  ObjectModelState& state() { return *state_; }
  const std::shared_ptr<ObjectModelState>& shared_state() const { return state_; }

 private:
  bool has(Member member) const { return std::ranges::find(members_, member) != members_.end(); }
  MemberFault fault_of(Member member) const {
    const auto found = state_->faults.find(name_of(member));
    return found == state_->faults.end() ? MemberFault::None : found->second;
  }

  std::shared_ptr<ObjectModelState> state_;
  std::vector<Member> members_;
};

// A document: nothing to ask of it here but its identity. It empties its slot when it goes.
class SimDocument final : public AutomationObject {
 public:
  // An existing document gets one more reference; a new one is adopted with the reference it was
  // created with. The slot itself counts for nothing, so it cannot keep the document alive.
  static ComPtr<com::IDispatch> of(const std::shared_ptr<ObjectModelState>& state, bool other) {
    com::IDispatch*& slot = other ? state->other_document : state->document;
    if (slot != nullptr) return ComPtr<com::IDispatch>(slot);
    auto* made = new SimDocument(state, slot);
    slot = made;
    return ComPtr<com::IDispatch>::adopt(made);
  }

 protected:
  HRESULT get(Member, VARIANT&) override { return com::DISP_E_MEMBERNOTFOUND; }

 private:
  SimDocument(std::shared_ptr<ObjectModelState> state, com::IDispatch*& slot)
      : AutomationObject(std::move(state), {}), slot_(slot) {}
  // Runs before the base class drops state_, so the slot still exists even when this object holds
  // the last share of the state.
  ~SimDocument() override { slot_ = nullptr; }

  com::IDispatch*& slot_;
};

// A pair of fixed positions that do not follow edits. They are clamped on reading only: a range 2
// to 5 reads as 2 to 3 while the text has three units, and as 2 to 5 again once it has grown back.
class SimRange final : public AutomationObject {
 public:
  static ComPtr<com::IDispatch> create(std::shared_ptr<ObjectModelState> state, std::int32_t start, std::int32_t end) {
    return ComPtr<com::IDispatch>::adopt(new SimRange(std::move(state), start, end));
  }

 protected:
  HRESULT get(Member member, VARIANT& result) override {
    // The text may have shrunk since the range was made.
    const std::int32_t start = std::min(start_, state().length());
    const std::int32_t end = std::min(end_, state().length());
    switch (member) {
      case Member::Start:
        put_int(result, start);
        return com::S_OK;
      case Member::End:
        put_int(result, end);
        return com::S_OK;
      case Member::StoryType:
        put_int(result, state().story_type);
        return com::S_OK;
      case Member::Document:
        put_object(result, SimDocument::of(shared_state(), state().ranges_in_other_document));
        return com::S_OK;
      case Member::Duplicate:
        // The copy gets the stored positions, not the clamped ones, so it reacts to later text
        // changes just as the original does.
        put_object(result, state().duplicate_gives_same_range ? ComPtr<com::IDispatch>(this)
                                                              : create(shared_state(), start_, end_));
        return com::S_OK;
      case Member::Text: {
        if (state().text_answer) return put_text(result, *state().text_answer);
        const std::u16string_view text = state().text;
        // Reversed ends, such as 5 and 2, give an empty string; end - start would be negative
        // there.
        return put_text(result, start < end ? text.substr(start, end - start) : std::u16string_view());
      }
      default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
  }

  HRESULT call(Member, const com::DISPPARAMS& parameters) override {
    if (parameters.cArgs != 2 || parameters.cNamedArgs != 0) return com::DISP_E_BADPARAMCOUNT;
    if (parameters.rgvarg == nullptr) return com::E_INVALIDARG;
    // Last first: the end, then the start.
    const VARIANT& end = parameters.rgvarg[0];
    const VARIANT& start = parameters.rgvarg[1];
    // Both types are checked before either position is written, so a refused call leaves the range
    // as it was.
    if (start.vt != com::VT_I4 || end.vt != com::VT_I4) return com::DISP_E_TYPEMISMATCH;
    end_ = std::clamp(end.lVal, 0, state().length());
    start_ = std::clamp(start.lVal, 0, state().length());
    // Asked for 2 to 5, the start lands on 3. A caret at 5 stays at 5, and a start already beyond
    // the end does not move.
    if (state().set_range_lands_late) start_ = std::min(start_ + 1, std::max(start_, end_));
    return com::S_OK;
  }

 private:
  SimRange(std::shared_ptr<ObjectModelState> state, std::int32_t start, std::int32_t end)
      : AutomationObject(std::move(state), {Member::Start, Member::End, Member::Document, Member::Duplicate,
                                            Member::SetRange, Member::Text, Member::StoryType}),
        start_(start),
        end_(end) {}

  std::int32_t start_;
  std::int32_t end_;
};

// Looks up the selection when "Range" is asked for, so a Selection held while the user types still
// gives the current one. The Range it returns is a snapshot.
class SimSelection final : public AutomationObject {
 public:
  explicit SimSelection(std::shared_ptr<ObjectModelState> state)
      : AutomationObject(std::move(state), {Member::Range}) {}

 protected:
  HRESULT get(Member member, VARIANT& result) override {
    if (member != Member::Range) return com::DISP_E_MEMBERNOTFOUND;
    put_object(result, SimRange::create(shared_state(), state().selection_start, state().selection_end));
    return com::S_OK;
  }
};

class SimApplication final : public AutomationObject {
 public:
  explicit SimApplication(std::shared_ptr<ObjectModelState> state)
      : AutomationObject(std::move(state), {Member::Hwnd, Member::Selection, Member::Document}) {
    // this-> is needed because the constructor's parameter hides the state() accessor, and has
    // been moved from by now.
    this->state().application = this;
  }

 protected:
  ~SimApplication() override { state().application = nullptr; }

  HRESULT get(Member member, VARIANT& result) override {
    switch (member) {
      case Member::Hwnd:
        // Keeps the low 32 bits: 0x100000005 is reported as 5, and a value with bit 31 set comes
        // out negative.
        put_int(result, static_cast<std::int32_t>(state().reported_window));
        return com::S_OK;
      case Member::Selection:
        put_object(result, ComPtr<com::IDispatch>::adopt(new SimSelection(shared_state())));
        return com::S_OK;
      case Member::Document:
        // The Application gives the main document whatever ranges_in_other_document says; that
        // difference is what the setting produces.
        put_object(result, SimDocument::of(shared_state(), false));
        return com::S_OK;
      default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
  }
};

}  // namespace

// The constructor fills the slot and the destructor empties it, so a non-null slot means the
// object is still held and only needs another reference.
ComPtr<com::IDispatch> object_model_application(const std::shared_ptr<ObjectModelState>& state) {
  if (state->application != nullptr) return ComPtr<com::IDispatch>(state->application);
  return ComPtr<com::IDispatch>::adopt(new SimApplication(state));
}

}  // namespace tavn::sim

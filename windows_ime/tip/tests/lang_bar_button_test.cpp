// SPDX-License-Identifier: Apache-2.0
// The language bar's button as the bar and the user see it: its face before and after the
// language changes, its menu and what each pick and click does, its sink rules, and its place on
// the bar from activation to deactivation.
#include "lang_bar_button.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "key_service_fixture.h"
#include "platform/module_file.h"
#include "platform/program_spawn.h"
#include "platform/window_system/module_icons.h"
#include "sim/langbar_menu.h"
#include "tip_ids.h"

namespace tavn::tip {
namespace {

// Tests reach the button in two ways: directly through its COM methods, and through the simulated
// language bar, which records updates and passes on clicks and picks. The fixture loads the built
// module so that icons can be traced to picture files, and it answers preserved key requests with
// an answer a test can replace. Activation puts the button on the bar, so tests that need it there
// call start() first. Requests are counted from a mark taken just before the action, which keeps
// those of activation and focus out of the result.
constexpr tsf::DWORD kFaceChanged = tsf::TF_LBI_ICON | tsf::TF_LBI_TEXT | tsf::TF_LBI_TOOLTIP;

// The icon group number is part of the file name: 107 gives icons/107-16.png under TAVN_BIN_DIR.
std::filesystem::path icon_file(int group) {
  return std::filesystem::path(TAVN_BIN_DIR) / "icons" / (std::to_string(group) + "-16.png");
}

class LangBarButtonTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    // The built module stands for the one the application loaded: its icons lie beside it.
    module_ = dlopen(TAVN_TIP_MODULE, RTLD_NOW | RTLD_LOCAL);
    // A failed load ends SetUp here, before dlsym; module_ stays null and TearDown then skips
    // dlclose.
    ASSERT_NE(module_, nullptr) << dlerror();
    set_module_address(dlsym(module_, "DllCanUnloadNow"));
    // The base fixture answers Hello, InputLanguage and KeyEvent before it asks this function, so
    // those never arrive here. Returning nullopt leaves a request to the usual answer.
    answer_requests([this](const Request& request) -> std::optional<Response> {
      if (std::holds_alternative<request::PreservedKey>(static_cast<const Request::Base&>(request))) {
        std::lock_guard guard(mutex_);
        return preserved_answer_;
      }
      return std::nullopt;
    });
  }
  // The spawner goes first because a test's spawner may refer to locals that are gone by now. The
  // base then unloads the text service while the module is still open, and the module's address is
  // dropped before dlclose makes it dangle.
  void TearDown() override {
    set_program_spawner(nullptr);
    KeyServiceTest::TearDown();
    set_module_address(nullptr);
    if (module_ != nullptr) dlclose(module_);
  }
  // Null when the bar is empty, so tests assert on it before relying on the button being there.
  tsf::ITfLangBarItem* item() const {
    const std::vector<sim::LangBarItemView> items = host_.langbar().items();
    return items.empty() ? nullptr : items[0].item;
  }
  // Empty both when no update came and when the button is not on the bar.
  std::vector<tsf::DWORD> updates() const {
    const std::optional<sim::LangBarItemView> view = host_.langbar().find(item());
    return view ? view->updates : std::vector<tsf::DWORD>{};
  }
  std::optional<std::filesystem::path> shown_icon() const {
    const std::optional<tsf::HICON> icon = host_.langbar().icon(item());
    if (!icon || *icon == 0) return std::nullopt;
    return icon_picture_file(IconHandle{*icon});
  }
  // Keeps one bit of each entry's flags, so a separator also yields 0. With Chinese current, the
  // six entries give {0, 0, 8, 0, 0, 0}.
  static std::vector<tsf::DWORD> radio_marks(const std::vector<sim::LangBarMenuItem>& items) {
    std::vector<tsf::DWORD> marks;
    for (const sim::LangBarMenuItem& entry : items) marks.push_back(entry.flags & tsf::TF_LBMENUF_RADIOCHECKED);
    return marks;
  }

  void* module_ = nullptr;
  // Separate from the base fixture's private mutex of the same name; this one guards only
  // preserved_answer_.
  std::mutex mutex_;
  Response preserved_answer_{response::KeyResponse{}};
};

TEST_F(LangBarButtonTest, BeforeItsFirstLanguageTheButtonShowsLatinWithNoMark) {
  const auto button = com::ComPtr<CLangBarButton>::adopt(new CLangBarButton(nullptr));
  com::BSTR text = nullptr;
  ASSERT_EQ(button->GetText(&text), com::S_OK);
  EXPECT_EQ(std::u16string(text), u"EN");
  // The caller owns the string GetText hands out, so it is freed here after the comparison.
  com::SysFreeString(text);
  tsf::HICON icon = 0;
  ASSERT_EQ(button->GetIcon(&icon), com::S_OK);
  EXPECT_EQ(icon_picture_file(IconHandle{icon}), icon_file(107));
  (void)destroy_icon(IconHandle{icon});
  const com::ComPtr<sim::RecordingMenu> menu = sim::RecordingMenu::create();
  ASSERT_EQ(button->InitMenu(menu.get()), com::S_OK);
  // The face already reads EN, yet the Latin entry is unmarked too: a mark needs a known language
  // or the keyboard switched off.
  EXPECT_EQ(radio_marks(menu->items()), (std::vector<tsf::DWORD>{0, 0, 0, 0, 0, 0}));

  tsf::TF_LANGBARITEMINFO info;
  ASSERT_EQ(button->GetInfo(&info), com::S_OK);
  EXPECT_EQ(info.clsidService, kTextServiceClsid);
  EXPECT_EQ(info.guidItem, kLangBarItemGuid);
  EXPECT_EQ(info.dwStyle, 0x20002U);
  EXPECT_EQ(std::u16string(info.szDescription), u"Tavn Type 输入模式");
  com::BSTR tooltip = nullptr;
  ASSERT_EQ(button->GetTooltipString(&tooltip), com::S_OK);
  EXPECT_EQ(std::u16string(tooltip), u"Tavn Type：点击切换输入语种");
  com::SysFreeString(tooltip);
  EXPECT_EQ(button->GetText(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(button->GetIcon(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(button->InitMenu(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(button->OnMenuSelect(21), com::S_OK) << "without an owner nothing happens";
}

TEST_F(LangBarButtonTest, ActivationAddsTheButtonShowingTheLanguageAndDeactivationTakesItAway) {
  start();
  (void)open(u"ab");
  ASSERT_NE(item(), nullptr);
  EXPECT_EQ(host_.langbar().items()[0].advise_result, com::S_OK);
  EXPECT_EQ(host_.langbar().text(item()), u"中");
  EXPECT_EQ(shown_icon(), icon_file(106));
  const sim::LangBarMenu menu = host_.langbar().menu(item());
  std::vector<std::u16string> texts;
  for (const sim::LangBarMenuItem& entry : menu.items) texts.push_back(entry.text);
  // The empty text at index 3 is the separator, whose flag is checked below.
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Tavn 传统蒙古文", u"Tavn Монгол", u"Tavn 中文", u"",
                                                u"英文直通 (ABC)", u"设置…"}));
  // The fixture's service reports "zh" unless told otherwise, so the third entry carries the mark.
  EXPECT_EQ(radio_marks(menu.items), (std::vector<tsf::DWORD>{0, 0, 8, 0, 0, 0}));
  EXPECT_EQ(menu.items[3].flags, tsf::TF_LBMENUF_SEPARATOR);

  (void)host_.unload_text_service();
  EXPECT_TRUE(host_.langbar().items().empty());
}

TEST_F(LangBarButtonTest, TheFaceChangesOnlyWithTheLanguageAndLatinMarksItsItem) {
  start();
  (void)open(u"ab");
  CLangBarButton* button = service_->lang_bar_button();
  ASSERT_NE(button, nullptr);
  // Activation and focus may already have sent updates, so the test compares against this count,
  // not against zero.
  const std::size_t before = updates().size();
  button->SetLanguage("zh");
  EXPECT_EQ(updates().size(), before) << "the language shown already";
  button->SetLanguage("mvf");
  button->SetLanguage("mvf");
  // Two identical calls give one update, and that single update carries the icon, text and tooltip
  // bits together.
  ASSERT_EQ(updates().size(), before + 1);
  EXPECT_EQ(updates().back(), kFaceChanged);
  EXPECT_EQ(host_.langbar().text(item()), u"ᠮᠣ");

  // The keyboard switched off shows Latin.
  ASSERT_EQ(service_->WriteNativeMode(false), com::S_OK);
  EXPECT_EQ(host_.langbar().text(item()), u"EN");
  EXPECT_EQ(shown_icon(), icon_file(107));
  EXPECT_EQ(radio_marks(host_.langbar().menu(item()).items), (std::vector<tsf::DWORD>{0, 0, 0, 0, 8, 0}));
  // Switched on again by someone else: the change notification shows the service's language.
  (void)host_.open_close_compartment().write_as_holder(1);
  // Not the Mongolian face set above: that call changed only the button, while the service's
  // language is still "zh".
  EXPECT_EQ(host_.langbar().text(item()), u"中");
  button->SetLanguage("kk_arab");
  EXPECT_EQ(host_.langbar().text(item()), u"قا");
  button->SetLanguage("xx");
  EXPECT_EQ(host_.langbar().text(item()), u"EN") << "a code without a face of its own";
}

TEST_F(LangBarButtonTest, OneSinkAtATimeUnderItsOneCookie) {
  start();
  (void)open(u"ab");
  CLangBarButton* button = service_->lang_bar_button();
  ASSERT_NE(button, nullptr);
  const auto sink = sim::LangBarItemSink::create();
  tsf::DWORD cookie = 0;
  // The bar advised its own sink when the button was added, so the single place is taken.
  EXPECT_EQ(button->AdviseSink(tsf::IID_ITfLangBarItemSink, sink.get(), &cookie), tsf::CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(button->UnadviseSink(0x1235), tsf::CONNECT_E_NOCONNECTION);
  // The place is still taken here and on the next call, yet neither reports the limit: the
  // interface and the null sink are checked first.
  EXPECT_EQ(button->AdviseSink(tsf::IID_ITfLangBarItemMgr, sink.get(), &cookie), tsf::CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(button->AdviseSink(tsf::IID_ITfLangBarItemSink, nullptr, &cookie), com::E_INVALIDARG);
  ASSERT_EQ(button->UnadviseSink(0x1234), com::S_OK) << "the bar's own sink";
  EXPECT_EQ(button->UnadviseSink(0x1234), tsf::CONNECT_E_NOCONNECTION);
  ASSERT_EQ(button->AdviseSink(tsf::IID_ITfLangBarItemSink, sink.get(), &cookie), com::S_OK);
  EXPECT_EQ(cookie, 0x1234U);
  button->SetLanguage("bo");
  // The new sink hears exactly one update, the change made after it was advised.
  EXPECT_EQ(sink->updates(), std::vector<tsf::DWORD>{kFaceChanged});
  (void)button->Show(com::FALSE);
  EXPECT_EQ(sink->updates().back(), tsf::TF_LBI_STATUS);
}

TEST_F(LangBarButtonTest, ALeftClickTogglesTheLanguageThroughTheServiceARightClickDoesNot) {
  start();
  sim::SimContext& document = open(u"ab");
  {
    response::KeyResponse reply;
    reply.eaten = true;
    reply.commit_text = "!";
    // The lock ends with this block. The function answering the request takes the same mutex, so
    // holding it through the click would block the answer.
    std::lock_guard guard(mutex_);
    preserved_answer_ = Response{reply};
  }
  std::size_t mark = request_count();
  EXPECT_EQ(host_.langbar().click(item(), tsf::TF_LBI_CLK_RIGHT), com::S_OK);
  (void)host_.pump();
  EXPECT_TRUE(sent_of<request::PreservedKey>(mark).empty());
  mark = request_count();
  EXPECT_EQ(host_.langbar().click(item(), tsf::TF_LBI_CLK_LEFT), com::S_OK);
  (void)host_.pump();
  const std::vector<request::PreservedKey> sent = sent_of<request::PreservedKey>(mark);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].id, "toggle_lang");
  // The caret stood at the end of "ab", so the committed "!" lands before it.
  EXPECT_EQ(line(document), "ab!|") << "the answer is applied to the document";
}

TEST_F(LangBarButtonTest, MenuPicksSelectALanguageLatinOrStartTheSettingsProgram) {
  start();
  (void)open(u"ab");
  std::vector<std::vector<std::string>> started;
  // Records the command instead of running it, so no settings program starts during the test.
  set_program_spawner([&](const std::vector<std::string>& arguments) {
    started.push_back(arguments);
    return true;
  });
  const struct {
    tsf::UINT id;
    const char* asked;
  } picks[] = {{1, "mvf"}, {2, "mn_cyrl"}, {3, "zh"}};
  for (const auto& pick : picks) {
    const std::size_t mark = request_count();
    EXPECT_EQ(host_.langbar().pick(item(), pick.id), com::S_OK);
    std::vector<std::string> asked;
    for (const request::InputLanguage& language : sent_of<request::InputLanguage>(mark)) {
      // A request without a language does not name a pick, so it is skipped. Only the first
      // language named after the pick has to match it.
      if (language.lang) asked.push_back(*language.lang);
    }
    ASSERT_FALSE(asked.empty()) << pick.id;
    EXPECT_EQ(asked.front(), pick.asked);
  }
  EXPECT_EQ(host_.langbar().pick(item(), 20), com::S_OK);
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(host_.langbar().text(item()), u"EN");
  // 0 is the separator's id, and no entry has 4 or 22; all three are accepted without effect.
  for (const tsf::UINT nothing : {0U, 4U, 22U}) EXPECT_EQ(host_.langbar().pick(item(), nothing), com::S_OK);
  // Checked before the settings pick, so it also covers the language and Latin picks.
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(host_.langbar().pick(item(), 21), com::S_OK);
  ASSERT_EQ(started.size(), 1U);
  ASSERT_EQ(started[0].size(), 1U) << "the program alone, no command line";
  EXPECT_EQ(std::filesystem::path(started[0][0]).filename(), "tavn_settings");
}

TEST_F(LangBarButtonTest, ABarThatCannotTakeTheButtonIsLoggedAndTypingGoesOn) {
  const struct {
    const char* name;
    std::function<void()> refuse;
    const char* logged;
  } cases[] = {
      {"no item manager", [&] { host_.thread_manager().set_langbar_mgr_present(false); },
       "取不到 ITfLangBarItemMgr，语言栏按钮不显示"},
      {"AddItem fails", [&] { host_.langbar().fail_next_add_item(com::E_FAIL); }, "语言栏 AddItem 失败 hr=0x80004005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before start(), since activation is when the button is added.
    c.refuse();
    start();
    EXPECT_TRUE(host_.langbar().items().empty());
    EXPECT_TRUE(logged(c.logged));
    EXPECT_TRUE(service_->key_sink_advised()) << "activation went on";
    (void)host_.unload_text_service();
    // The first case removed the manager; without it the second would never reach AddItem.
    host_.thread_manager().set_langbar_mgr_present(true);
    // Each case activates a fresh service, so nothing from the previous activation carries over.
    service_->Release();
    service_ = new CTextService(pipe_system(), event_system());
  }
}

TEST_F(LangBarButtonTest, InSecureModeThereIsNoButton) {
  start(tsf::TF_TMAE_SECUREMODE);
  EXPECT_TRUE(host_.langbar().items().empty());
  // The service holds no button at all, rather than one the bar merely does not show.
  EXPECT_EQ(service_->lang_bar_button(), nullptr);
}

}  // namespace
}  // namespace tavn::tip

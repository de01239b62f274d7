// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everyday Chinese typed in full pinyin, with the text a user expects: the first thirteen are the
// checks the default packs must pass, the rest only widen the typing benchmark.
#include <array>
#include <string_view>

namespace tavn::testdata {

struct TypedText {
  std::string_view keys;
  std::string_view text;
};

inline constexpr std::size_t kEverydayChecks = 13;

inline constexpr std::array<TypedText, 33> kEverydayChinese = {{
    {"nihao", "你好"},
    {"zhongguo", "中国"},
    {"womenyiqizou", "我们一起走"},
    {"jintiantianqihenhao", "今天天气很好"},
    {"woxiangquchifan", "我想去吃饭"},
    {"nijiaoshenmemingzi", "你叫什么名字"},
    {"womenmingtianjian", "我们明天见"},
    {"xiexienidebangzhu", "谢谢你的帮助"},
    {"xianzaijidianle", "现在几点了"},
    {"zhegeduoshaoqian", "这个多少钱"},
    {"wobuzhidao", "我不知道"},
    {"tashiwodepengyou", "他是我的朋友"},
    {"qingwenxishoujianzainali", "请问洗手间在哪里"},
    {"huanyingguanglin", "欢迎光临"},
    {"zhunishengrikuaile", "祝你生日快乐"},
    {"wohengaoxingrenshini", "我很高兴认识你"},
    {"lushangxiaoxin", "路上小心"},
    {"mingtianhuigenghao", "明天会更好"},
    {"wozaixuexizhongwen", "我在学习中文"},
    {"tamenyijinghuijiale", "他们已经回家了"},
    {"zhebenshuhenyouyisi", "这本书很有意思"},
    {"nichifanlema", "你吃饭了吗"},
    {"womenxiawukaihui", "我们下午开会"},
    {"qingbamenguanshang", "请把门关上"},
    {"zhoumowomenqugongyuan", "周末我们去公园"},
    {"diannaohuaile", "电脑坏了"},
    {"woxuyaoyibeikafei", "我需要一杯咖啡"},
    {"huochejidianchufa", "火车几点出发"},
    {"tianqiyubaoshuomingtianxiayu", "天气预报说明天下雨"},
    {"wodeshoujimeidianle", "我的手机没电了"},
    {"ninengbangwoyigemangma", "你能帮我一个忙吗"},
    {"wanshangyiqikandianyingba", "晚上一起看电影吧"},
    {"womengongsizaibeijing", "我们公司在北京"},
}};

}  // namespace tavn::testdata

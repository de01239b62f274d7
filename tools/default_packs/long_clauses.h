// SPDX-License-Identifier: Apache-2.0
#pragma once
// Long clauses of ordinary documentation prose, typed in full pinyin without separators (25 to 40
// letters each), for the typing benchmark of long compositions.
#include <array>

#include "default_packs/everyday_chinese.h"

namespace tavn::testdata {

inline constexpr std::array<TypedText, 14> kLongClauses = {{
    {"qingzaishiyongqianzixiyuedushuomingshu", "请在使用前仔细阅读说明书"},
    {"benzhangjieshaoruhepeizhiwangluolianjie", "本章介绍如何配置网络连接"},
    {"baocunhouxiugaihuilijishengxiao", "保存后修改会立即生效"},
    {"zhegewenjianbaohanlesuoyoudepeizhixiang", "这个文件包含了所有的配置项"},
    {"nikeyizaishezhizhongguanbizhegegongneng", "你可以在设置中关闭这个功能"},
    {"yonghuxianzhucezhanghaocainengdenglu", "用户先注册账号才能登录"},
    {"mingtianxiawuwomenzaihuiyishikaihui", "明天下午我们在会议室开会"},
    {"qingbawenjianfasongdaowodeyouxiang", "请把文件发送到我的邮箱"},
    {"zhegewentiyijingzaixinbanbenzhongxiufule", "这个问题已经在新版本中修复了"},
    {"womenjianyinimeitianbeifenzhongyaoshuju", "我们建议你每天备份重要数据"},
    {"anzhuangwanchenghouqingchongqidiannao", "安装完成后请重启电脑"},
    {"zhegehanshufanhuiyigezifuchuan", "这个函数返回一个字符串"},
    {"ruguochuxiancuowuqingchakanrizhiwenjian", "如果出现错误请查看日志文件"},
    {"xitonghuizaihoutaizidongxiazaigengxin", "系统会在后台自动下载更新"},
}};

}  // namespace tavn::testdata

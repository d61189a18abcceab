#include "remotedata/text/pinyin.h"
#include "remotedata/text/text_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(GetPinyinInitials, Cases) {
    rd::SetAnsiCodePage("936");
    const struct {
        const char* text;
        const char* initials;
    } cases[] = {
        {"华强电子有限公司", "HQDZYXGS"},
        {"ABC芯片-2024 Ltd.", "ABCXP-2024 Ltd."},
        {"阿八从大鹅发给好就看来吗你欧怕去人是他我想要在", "ABCDEFGHJKLMNOPQRSTWXYZ"},
        // A level-2 character and full-width symbols give nothing.
        {"深圳（鑫）", "S"},
        {"", ""},
        // A character outside GB2312 is kept and does not swallow its neighbour.
        {"\xE4\xBB\xAD深A",
         "\xE4\xBB\xAD"
         "SA"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPinyinInitials(c.text), c.initials) << c.text;
}

}  // namespace

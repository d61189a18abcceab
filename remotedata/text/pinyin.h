#pragma once
#include <string>
#include <string_view>

// Upper-case pinyin initials of the level-1 GB2312 characters of a text, for
// search keys of company names ("深圳ABC电子" gives "SZABCDZ"). Other
// characters are kept; level-2 characters and symbols of the double-byte area
// give nothing. The text is looked at in the ANSI code page.
std::string GetPinyinInitials(std::string_view text);

#pragma once
#include <stdexcept>
#include <string>

// The amount in Chinese capital numerals as printed documents show it
// ("壹拾玖元玖角玖分", "壹佰元伍角整"). The amount is counted in whole fen of its
// decimal value, cut toward zero. Raises std::overflow_error("数值过大!") when
// the fen count has more than 18 digits or the amount is not a finite number.
std::string MoneyToChineseCapital(double amount);

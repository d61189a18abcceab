#pragma once
#include <string>

// The machine's host name (short form); "" when it cannot be read.
std::string GetComputerNameText();

// The hardware address of the machine's identifying network adapter as twelve
// upper-case hexadecimal digits; the same adapter wins at every start, so
// accounts bound to a computer keep matching. "" when there is none.
std::string GetMacAddressText();

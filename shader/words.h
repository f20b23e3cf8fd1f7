#pragma once

#include <string_view>

// Takes the next word off the front of `rest`, words lying between the C locale's white space
// whatever the process's locale; empty when only white space remains.
std::string_view next_word(std::string_view& rest);

#pragma once

// What a Windows program that fails shows of its console, when that console is its own and
// closes with it: started from Explorer or a shortcut, the console opens beside the window and
// goes as the program ends, the reason with it.
#include <cstddef>
#include <string>

// Whether the console closes when the program ends: no other process shares it. The count is
// what GetConsoleProcessList gives: 1 for a console of the program's own, more when it shares
// a shell's, 0 when it has none.
bool console_closes_with_program(unsigned long processesOnConsole);

// The lines that a console shows, from the characters of its screen buffer, one row of `width`
// cells after another: each row without its trailing blanks, a row that fills the whole width
// joined to the next as the one line the console wrapped, and the blank rows at the end left
// out. The lines are separated by a newline.
std::wstring console_lines(const std::wstring& cells, std::size_t width);

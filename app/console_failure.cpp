/*
 * Tells whether a console will vanish with the program, and rebuilds readable text from the flat
 * run of cells such a console holds.
 */
#include "app/console_failure.h"

bool console_closes_with_program(unsigned long processesOnConsole) {
    return processesOnConsole == 1;
}

std::wstring console_lines(const std::wstring& cells, std::size_t width) {
    std::wstring lines;
    if (width == 0) {
        return lines;
    }
    bool wrapped = false;
    for (std::size_t start = 0; start < cells.size(); start += width) {
        const std::wstring row = cells.substr(start, width);
        const std::size_t end = row.find_last_not_of(L' ');
        if (start > 0 && !wrapped) {
            lines += L'\n';
        }
        lines += row.substr(0, end == std::wstring::npos ? 0 : end + 1);
        // Only a full row ending in a non-blank suppresses the next break: at width 4, "abcdef  "
        // gives "abcdef", while "abc def " gives "abc" and "def" on two lines.
        wrapped = row.size() == width && end == width - 1;
    }
    const std::size_t last = lines.find_last_not_of(L'\n');
    lines.erase(last == std::wstring::npos ? 0 : last + 1);
    return lines;
}

#pragma once

// Makes every line written to standard output reach it as soon as the line is complete, also
// when the output goes to a file or a pipe, so that nothing printed is held back until the
// end or lost when the process is killed.
void flush_stdout_by_line();

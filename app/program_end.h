#pragma once

// What main returns with the program's exit status. On the desktop that is the status itself.
// On Windows, a failure in a console of the program's own is shown before that console closes
// with the program. In a page, a program that has slept in its wait never returns to the page
// from main, so the program also asks here to exit with the status, once main has returned, and
// the page learns it from there.
int end_program(int status);

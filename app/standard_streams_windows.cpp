#include "app/standard_streams.h"

// Windows needs neither. Its C runtime holds descriptors 0 to 2 for the standard streams also
// when the program was started without one of them, so writing there fails and no file opened
// later takes the number; and writing to a pipe whose reader has gone fails too, without
// ending the program.
void secure_standard_streams() {}

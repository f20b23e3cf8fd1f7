#pragma once

// Makes the three standard streams safe for a program whose console is only a report of its
// work, whatever it was started with. Called first, before anything opens a file or a
// connection to the window system:
//   - a standard descriptor that is closed, as a launcher or a service manager may leave it,
//     gets the null device, so that no file or connection opened later takes its number and
//     has the console lines written into it;
//   - writing to a pipe whose reader has gone fails, and the program goes on with its window
//     where it would otherwise be ended by the system.
void secure_standard_streams();

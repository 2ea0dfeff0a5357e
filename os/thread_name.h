#pragma once

// Names the calling thread as the system shows it (ps -L, top -H, a debugger,
// /proc/PID/task/*/comm), so that each kind of thread of the program can be told apart there. O(1),
// one system call.

// Gives the calling thread `name`, cut to the 15 bytes the system keeps. A name the system
// refuses leaves the thread as it was.
void nameThisThread(const char* name);

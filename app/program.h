#pragma once

// The whole run of the program from its command line to its exit status: parse the options, load
// the market once, then run the menu dialogue or the one-shot answers. Standard output carries
// only what the dialogue and the answers define; everything else goes to standard error.
// Exit status: 0 all answered; 1 an answer could not be given or the run failed; 2 a wrong
// command line.

int runProgram(int argc, char** argv);

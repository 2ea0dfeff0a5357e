#pragma once

// What the program asks of the terminal it draws on: whether there is one, how wide it is, and
// whether it shows UTF-8.
// Each reads the environment afresh; O(1).

#include <cstdio>

// The width of standard output's terminal (TIOCGWINSZ), else of the COLUMNS setting, else 80;
// at most 1,000.
int terminalWidth();

// True iff the user's locale (LC_ALL, LC_CTYPE, LANG) speaks UTF-8. The program itself stays in
// the C locale: the locale is only looked at, then put back.
bool terminalSpeaksUtf8();

// True iff standard input and standard output are both a terminal: a person types at the prompts.
bool standardInputAndOutputAreTerminals();

// True iff standard error is a terminal, where a progress line can be drawn and erased.
bool standardErrorIsTerminal();

// True iff `stream` is open on a terminal: a person reads what goes to it, or types what comes.
bool isTerminal(std::FILE* stream);

// Console: the tool's only way to the terminal.
//
// Errors, warnings and the usage text go to standard error, the version text and
// the debug margin and separator lines to standard output, the debug dumps through
// printf to standard output. Every line is written whole and flushed at once;
// standard error is tied to standard output and standard output is kept in step
// with printf, so the terminal shows the lines in the order they were written
// even when both streams go to one place. A line left open on standard error
// (the progress bar's, partway) is ended before the next error line, so that
// line starts on its own.
#pragma once

#include <iostream>

void SetUpConsole();

// Whether standard error's last line was left open; one thread at a time.
void MarkErrorLineOpen(bool open);
void EndOpenErrorLine();

template <typename... Parts>
void ErrorLine(const Parts&... parts) {
  EndOpenErrorLine();
  (std::cerr << ... << parts) << std::endl;
}

template <typename... Parts>
void OutputLine(const Parts&... parts) {
  (std::cout << ... << parts) << std::endl;
}

// printf with a format string that carries its own line ends; flushed at once.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// HelpText: what "-h" and "--help" print, on standard output.
//
// The usage text of a run without switches stays as it always was (it names
// neither "-i" nor "-o"); the help says what that text leaves out: the input and
// output switches, what the margin does, what the output files hold, the exit
// statuses and one whole command.
#pragma once

class CmdLine;

// True when the words ask for the help, whatever else they hold.
bool AsksForHelp(const CmdLine& switches);

void WriteHelp();

// ToolTexts: the usage, version and help texts.
//
// The usage text of a run without switches (standard error) and the version text
// (standard output) stay as they always were; the usage text names neither "-i"
// nor "-o". The help ("-h" or "--help", standard output) says what that text
// leaves out: the input and output switches, what the margin does, what the
// output files hold, the exit statuses and one whole command.
#pragma once

class CmdLine;

void WriteUsage();
void WriteVersion();

// True when the words ask for the help, whatever else they hold.
bool AsksForHelp(const CmdLine& switches);

void WriteHelp();

// True for "--version", which ends the run with status 0 ("-v" keeps its 1).
bool AsksForVersion(const CmdLine& switches);

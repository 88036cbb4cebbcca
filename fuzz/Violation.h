// Violation: how a fuzz target reports an outcome its contract forbids.
//
// The libFuzzer executables link AbortOnViolation.cpp: the report is printed and
// the process aborts, so the fuzzer keeps the input. The corpus replay defines
// it to throw instead, so one run goes through a whole corpus and names every
// input that broke a promise.
#pragma once

#include <string>

[[noreturn]] void Violation(const std::string& what);

#pragma once

#include <string>
#include <vector>

// Runs a program to its end with the given arguments and extra environment ("NAME=value"),
// capturing standard output and standard error separately.
struct ProgramResult {
    int status = -1;  // exit status, or 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

/// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

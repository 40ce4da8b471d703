// Running a piece of a test in this process with its stdout caught, for
// code that prints and must be checked in place (no fork). Free of
// GoogleTest, so that the fuzz target can use it as well.
#pragma once

#include <functional>
#include <string>

// Runs body with stdout going to a file, and returns what it printed.
// Aborts when stdout cannot be redirected or read back.
std::string with_stdout_caught(const std::function<void()> &body);

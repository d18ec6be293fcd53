#pragma once
// Reads command frames exactly as the instrument accepts them. Every rule it
// enforces has its own command-error number; a command that breaks one is
// returned with `failed` set and the number, offset and byte of the offence.

#include "sim/SimCommand.h"

#include <string_view>
#include <vector>

namespace kvsim {

// Splits a frame (the bytes before its CR) into commands. A failed command
// does not stop the frame: reading resumes after the next ":".
std::vector<Command> parseFrame(std::string_view frame);

// Text of a command-error number, as the host shows it.
const char *commandErrorText(int number);

} // namespace kvsim

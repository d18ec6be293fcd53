// Where the folders that ship with the program (Help, Firmware) are found.
//
// They belong beside the program. An installed program lives in <prefix>/bin,
// where a folder of manuals has no place, so its folders are in the shared
// data folder of the same prefix instead; the path from the program's folder
// to that data folder is relative, so a staged or moved installation works too.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The first existing folder of: <programFolder>/<name>,
// <programFolder>/<dataFromProgram>/<name>. When neither exists, the one
// beside the program, so messages and dialogs name the expected place.
// `dataFromProgram` is relative to the program's folder, e.g. "../share/kv5220ctl";
// empty leaves the second place out.
std::string ProgramDataFolder(const std::string &programFolder, std::string_view dataFromProgram,
                              std::string_view name);

} // namespace kv

// The running program's Help and Firmware folders (see app/utility/ProgramFolders.h).
#pragma once

#include <QString>

#include <string_view>

namespace kv {

// <program folder>/<name>, or the installed data folder's <name> when only that exists.
QString ShippedFolder(std::string_view name);

} // namespace kv

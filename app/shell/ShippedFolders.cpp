#include "app/shell/ShippedFolders.h"

#include "app/utility/ProgramFolders.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QCoreApplication>

// Set by the build from the install layout: the data folder seen from the program's folder.
#ifndef KV_DATA_FROM_PROGRAM
#define KV_DATA_FROM_PROGRAM ""
#endif

namespace kv {

QString ShippedFolder(std::string_view name) {
  const std::string programFolder = fileNameBytes(QCoreApplication::applicationDirPath());
  return fileNameText(ProgramDataFolder(programFolder, KV_DATA_FROM_PROGRAM, name));
}

} // namespace kv

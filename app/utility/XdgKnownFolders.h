// The standard folders without a desktop toolkit, for programs that have no
// Qt (the command-line tool): the XDG base-directory rules from the
// environment. The desktop program uses QStandardPaths, which follows the
// same rules.
#pragma once

#include "app/utility/KnownFolders.h"

namespace kv {

class XdgKnownFolders final : public KnownFolders {
public:
  // Not known without the toolkit; paths of type 0 are not used by the tools.
  std::string programFolder() const override { return {}; }
  // The first of $XDG_CONFIG_DIRS, else /etc/xdg.
  std::string commonAppDataFolder() const override;
  // $XDG_CONFIG_HOME when absolute, else $HOME/.config; empty without a home.
  std::string userAppDataFolder() const override;
  // $HOME/Documents; empty without a home.
  std::string documentsFolder() const override;
};

} // namespace kv

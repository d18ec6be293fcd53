/*
 * Finds serial nodes the user may not open and words advice about them. FindDeniedSerialDevices
 * asks the probe about each path and keeps only those refused with EACCES or EPERM. For each one
 * it notes the group when that group could grant access. SerialPermissionAdvice turns that list
 * into one text, naming the groups to join or saying that only the administrator can help.
 */
#include "app/transport/SerialAccess.h"

#include "app/transport/PortMap.h"

#include <cerrno>

#include <algorithm>

namespace kv {

namespace {

// The group may read and write, and is not root's own group (telling a user
// to join "root" to reach a port would be bad advice).
bool groupGrantsAccess(const SerialDeviceStatus &status) {
  constexpr unsigned groupReadWrite = 0060; // S_IRGRP | S_IWGRP
  // Mode 0660 with the group "dialout" passes. Mode 0600, group id 0 or a group without a name
  // does not.
  return (status.mode & groupReadWrite) == groupReadWrite && status.groupId != 0 &&
         !status.groupName.empty();
}

std::string joined(const std::vector<std::string> &items, const std::string &separator) {
  std::string out;
  for (const std::string &item : items) {
    out += (out.empty() ? "" : separator) + item;
  }
  return out;
}

} // namespace

std::vector<DeniedSerialDevice> FindDeniedSerialDevices(const std::vector<std::string> &paths,
                                                        const SerialStatusProbe &probe) {
  std::vector<DeniedSerialDevice> denied;
  for (const std::string &path : paths) {
    const std::optional<SerialDeviceStatus> status = probe(path);
    // Nodes the probe cannot describe, nodes that open, and nodes that fail for another reason,
    // such as EBUSY, are not reported.
    if (!status || status->mayOpen || (status->accessError != EACCES && status->accessError != EPERM)) {
      continue;
    }
    denied.push_back({path, groupGrantsAccess(*status) ? status->groupName : std::string()});
  }
  return denied;
}

std::vector<DeniedSerialDevice> FindDeniedSerialDevices(const std::string &devDir, const std::string &sysDir,
                                                        const SerialStatusProbe &probe) {
  // Uses the same node list as the port list's default scan, so console and UART-less ttyS nodes
  // are not reported either.
  return FindDeniedSerialDevices(PortMap::scanSerialDevices(devDir, sysDir), probe);
}

std::string SerialPermissionAdvice(const std::vector<DeniedSerialDevice> &denied) {
  if (denied.empty()) {
    return {};
  }
  std::vector<std::string> paths;
  std::vector<std::string> groups;
  std::vector<std::string> ownerOnly;
  for (const DeniedSerialDevice &d : denied) {
    paths.push_back(d.path);
    if (d.groupName.empty()) {
      ownerOnly.push_back(d.path);
    } else if (std::find(groups.begin(), groups.end(), d.groupName) == groups.end()) {
      groups.push_back(d.groupName);
    }
  }
  const bool one = denied.size() == 1;
  std::string text = (one ? "The serial port " + paths.front() + " is present, but your user may not open it, so "
                            "the port list leaves it out."
                          : "The serial ports " + joined(paths, ", ") +
                                " are present, but your user may not open them, so the port list leaves them out.");
  if (!groups.empty()) {
    std::vector<std::string> quoted;
    for (const std::string &g : groups) {
      quoted.push_back("\"" + g + "\"");
    }
    // One group for every device gives a single sentence. Otherwise each device that has a group
    // is named together with it.
    if (groups.size() == 1 && ownerOnly.empty()) {
      text += one ? " It belongs to the group " + quoted.front() + "." : " They belong to the group " + quoted.front() + ".";
    } else {
      std::vector<std::string> each;
      for (const DeniedSerialDevice &d : denied) {
        if (!d.groupName.empty()) {
          each.push_back(d.path + " belongs to the group \"" + d.groupName + "\"");
        }
      }
      text += " " + joined(each, ", ") + ".";
    }
    // Several groups are joined with commas, the form usermod -aG takes, as in "dialout,uucp".
    text += " Add your user to " + std::string(groups.size() == 1 ? "that group" : "those groups") +
            " with the command\n    sudo usermod -aG " + joined(groups, ",") +
            " $USER\nthen log out and log in again (a new group counts from the next login).";
  }
  if (!ownerOnly.empty()) {
    // Devices whose group may not open them, or whose group is root's, get their own sentence. It
    // goes on a new line when group advice came before it.
    text += std::string(groups.empty() ? " " : "\n") + "No group may open " + joined(ownerOnly, ", ") +
            "; only the system administrator can give your user access to " +
            (ownerOnly.size() == 1 ? "it." : "them.");
  }
  return text;
}

} // namespace kv

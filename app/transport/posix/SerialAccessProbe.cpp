/*
 * Reports whether this process may read and write a device node, the access() errno when it may
 * not, the node's permission bits, and its group by id and by name when the name is found; nullopt
 * when stat() fails.
 */
#include "app/transport/SerialAccess.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

std::optional<SerialDeviceStatus> ProbeSerialDevice(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return std::nullopt;
  }
  SerialDeviceStatus status;
  status.mayOpen = ::access(path.c_str(), R_OK | W_OK) == 0;
  status.accessError = status.mayOpen ? 0 : errno;
  status.mode = static_cast<unsigned>(st.st_mode & 07777);
  status.groupId = static_cast<unsigned>(st.st_gid);
  struct group gr {};
  struct group *found = nullptr;
  char buf[4096];
  if (::getgrgid_r(st.st_gid, &gr, buf, sizeof buf, &found) == 0 && found != nullptr && found->gr_name != nullptr) {
    status.groupName = found->gr_name;
  }
  return status;
}

} // namespace kv

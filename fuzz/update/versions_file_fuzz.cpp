// A versions file from the web: reading and checking it never fails, a text
// without the header always ends in the failed report, only web links are
// ever marked openable, and version comparison is consistent both ways.
#include "app/update/VersionCheck.h"
#include "app/update/VersionsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const int mode = size > 0 ? data[0] % 5 : 1;

  kv::VersionCheck check;
  check.SetWebDomain("https://www.korvella.test", "/versions.txt");
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.2.3", "", "");
  check.AddProductToCheck("Instrument", "KV-5220", "2.0.1", mode, "", "", "");
  check.AddProductToCheck("Tool", "Kv", "", 0, "1.0", "Stable\r\nBeta", "stable\r\nbeta");
  check.DownloadSucceeded(text);
  const std::string error = check.Evaluate();
  if (!kv::IsVersionsFile(text) && (check.State() != kv::ReportState::Failed || error.empty())) {
    std::abort();
  }
  for (const kv::ReportLine &line : kv::BuildVersionReport(check).Lines) {
    if (line.kind == kv::ReportLine::Kind::Link && line.safeLink && !kv::IsWebLink(line.url)) {
      std::abort();
    }
  }
  (void)kv::ReadVersionSection(text, text.substr(0, text.find('\n')), "https://h.test");

  // The first two lines as two versions: newer one way is never newer the other.
  const std::size_t nl = text.find('\n');
  if (nl != std::string::npos) {
    const std::string a = text.substr(0, nl);
    const std::string rest = text.substr(nl + 1);
    const std::string b = rest.substr(0, rest.find('\n'));
    const kv::VersionOrder ab = kv::CompareVersionLine(a, b);
    const kv::VersionOrder ba = kv::CompareVersionLine(b, a);
    if (ab == kv::VersionOrder::Newer && ba != kv::VersionOrder::NotNewer) {
      std::abort();
    }
    if ((ab == kv::VersionOrder::Incompatible) != (ba == kv::VersionOrder::Incompatible) && !a.empty() &&
        !b.empty()) {
      std::abort();
    }
  }
  return 0;
}

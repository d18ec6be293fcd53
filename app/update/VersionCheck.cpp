/*
 * Turns the downloaded versions file into a verdict for each product and into report lines.
 * Products are registered first with AddProductToCheck. BeginCheck resets the report state, and
 * DownloadSucceeded or DownloadFailed must record the download before Evaluate runs. Evaluate
 * clears each product's results, reads its sections through ReadVersionSection, compares its
 * versions and sets the check's state and overall up-to-date flag. BuildVersionReport reads only
 * that state and the products.
 */
#include "app/update/VersionCheck.h"

#include "app/update/VersionsFile.h"
#include "app/utility/NumberParse.h"

namespace kv {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Empty parts are kept, so "1..2" gives three parts and "" gives one empty part;
// CompareVersionLine relies on this to find empty components.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) {
      return parts;
    }
    start = at + 1;
  }
}

// CR LF goes only between lines, so SplitCrLfList gives the lines back.
void appendLine(std::string &list, std::string_view line) {
  if (list.empty()) {
    list = std::string(line);
  } else {
    list += kCrLf;
    list += line;
  }
}

void setError(VersionProduct &p, std::string text) {
  p.IsError = true;
  p.ErrorText = std::move(text);
}

} // namespace

// A trailing CR LF yields a final empty line; "a\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitCrLfList(std::string_view list) {
  std::vector<std::string> lines;
  if (list.empty()) {
    return lines;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = list.find(kCrLf, start);
    lines.emplace_back(
        list.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) {
      return lines;
    }
    start = at + kCrLf.size();
  }
}

VersionOrder CompareVersionLine(std::string_view current, std::string_view available) {
  const auto cur = splitAt(current, '.');
  const auto avail = splitAt(available, '.');
  // For example, "1.2" against "1.2.0" is Incompatible because the component counts differ.
  if (current.empty() || cur.size() != avail.size()) {
    return VersionOrder::Incompatible;
  }
  for (std::size_t i = 0; i < cur.size(); ++i) {
    if (cur[i].empty() || avail[i].empty()) {
      return VersionOrder::Incompatible;
    }
  }
  for (std::size_t i = 0; i < cur.size(); ++i) {
    const double c = leadingNumberParse(cur[i]);
    const double a = leadingNumberParse(avail[i]);
    // Numeric comparison makes current "2.5" against available "2.10" give Newer, because 10 > 5,
    // although the text "2.10" sorts before "2.5".
    if (a < c) {
      return VersionOrder::NotNewer;
    }
    if (a > c) {
      return VersionOrder::Newer;
    }
  }
  return VersionOrder::NotNewer;
}

void VersionCheck::AddProductToCheck(const std::string &description, const std::string &versionKey,
                                     const std::string &firmwareVersion, std::int32_t mode,
                                     const std::string &softwareVersion, const std::string &subKeyList,
                                     const std::string &subKeyDescriptions) {
  for (VersionProduct &p : products_) {
    if (p.VersionKey == versionKey) {
      // This comparison is by text: a stored "1.9" beats a given "1.10". The description, mode and
      // sub-keys of the first registration are kept.
      if (p.CurSoftVrs < softwareVersion) {
        p.CurSoftVrs = softwareVersion;
      }
      if (p.CurFirmVrs < firmwareVersion) {
        p.CurFirmVrs = firmwareVersion;
      }
      return;
    }
  }
  VersionProduct p;
  p.Description = description;
  p.VersionKey = versionKey;
  p.CurFirmVrs = firmwareVersion;
  p.CurSoftVrs = softwareVersion;
  // Stored zero-based; a mode of 0 or less gives a negative index, which compareProduct reports as
  // an error.
  p.ModeIndex = mode - 1;
  p.SubKeyList = subKeyList;
  p.SubKeyDescriptions = subKeyDescriptions;
  products_.push_back(std::move(p));
}

void VersionCheck::SetWebDomain(const std::string &webHost, const std::string &versionsFilePath) {
  webHost_ = webHost;
  versionsFilePath_ = versionsFilePath;
}

void VersionCheck::DownloadSucceeded(std::string text) {
  // Both outcomes set downloaded_, so NeedsDownload turns false and the file is not fetched again.
  downloaded_ = true;
  transportFailed_ = false;
  fileText_ = std::move(text);
}

void VersionCheck::DownloadFailed(std::int32_t number, const std::string &description) {
  downloaded_ = true;
  transportFailed_ = true;
  // Drops any earlier text, so no stale file survives a failed download.
  fileText_.clear();
  transportError_ = "Error [" + std::to_string(number) + "] " + description;
}

void VersionCheck::BeginCheck() {
  // Product results and the downloaded text stay as they are until Evaluate runs.
  state_ = ReportState::Downloading;
  statusText_.clear();
}

void VersionCheck::readProduct(VersionProduct &p) const {
  std::vector<std::string> subKeys = SplitCrLfList(p.SubKeyList);
  // With no sub-keys, a single empty sub-key reads the section named just by VersionKey.
  if (subKeys.empty()) {
    subKeys.emplace_back();
  }
  // Key "Meter" with sub-keys "A" and "B" reads "[MeterA]" and then "[MeterB]". Versions
  // accumulate in that order, and a later section's URLs replace an earlier one's.
  for (const std::string &subKey : subKeys) {
    const VersionSection s = ReadVersionSection(fileText_, p.VersionKey + subKey, webHost_);
    for (const std::string &v : s.SoftVrs) {
      appendLine(p.AvailSoftVrs, v);
    }
    for (const std::string &v : s.FirmVrs) {
      appendLine(p.AvailFirmVrs, v);
    }
    if (s.InfoPageURL) {
      p.InfoPageURL = *s.InfoPageURL;
    }
    if (s.DownloadURL) {
      p.DownloadURL = *s.DownloadURL;
    }
  }
}

void VersionCheck::compareProduct(VersionProduct &p) {
  // When both current versions are set, firmware wins. A product with neither returns early with
  // IsUpToDate still true from the reset in Evaluate.
  p.IsFirmware = !p.CurFirmVrs.empty();
  std::string current;
  std::vector<std::string> available;
  if (p.IsFirmware) {
    // The firmware text is split at "|" and the element at ModeIndex is taken. With "1.2|2.0" and
    // mode 2 (index 1), "2.0" is compared.
    const auto elements = splitAt(p.AvailFirmVrs, '|');
    if (p.ModeIndex < 0 || static_cast<std::size_t>(p.ModeIndex) >= elements.size()) {
      setError(p, std::string(kNoFirmwareForModeText) + std::to_string(p.ModeIndex));
      return;
    }
    const std::string element(elements[static_cast<std::size_t>(p.ModeIndex)]);
    if (element.empty()) {
      setError(p, std::string(kNoVersionInfoText));
      return;
    }
    // Overwritten with the chosen element, so the report shows only the version that was compared.
    p.AvailFirmVrs = element;
    current = p.CurFirmVrs;
    available.push_back(element);
  } else if (!p.CurSoftVrs.empty()) {
    if (p.AvailSoftVrs.empty()) {
      setError(p, std::string(kNoVersionInfoText));
      return;
    }
    current = p.CurSoftVrs;
    available = SplitCrLfList(p.AvailSoftVrs);
  } else {
    return;
  }
  // The first available line that is Newer or Incompatible decides. If every line is NotNewer, the
  // product stays up to date.
  for (const std::string &line : available) {
    switch (CompareVersionLine(current, line)) {
    case VersionOrder::Incompatible:
      // The error names both versions, as in "1.2 - 1.2.3".
      setError(p, std::string(kIncompatibleVersionsText) + current + " - " + line);
      p.IsUpToDate = false;
      return;
    case VersionOrder::Newer:
      p.IsUpToDate = false;
      return;
    case VersionOrder::NotNewer:
      break;
    }
  }
}

std::string VersionCheck::Evaluate() {
  if (products_.empty()) {
    return std::string(kNoProductsText);
  }
  // A window may run its check more than once: every run starts afresh.
  for (VersionProduct &p : products_) {
    p.IsUpToDate = true;
    p.IsError = false;
    p.ErrorText.clear();
    p.AvailSoftVrs.clear();
    p.AvailFirmVrs.clear();
    p.InfoPageURL.clear();
    p.DownloadURL.clear();
  }
  upToDate_ = true;
  if (transportFailed_) {
    // The download belongs to the first product read; the others stay as
    // they were. The report shows the cause instead of waiting forever.
    setError(products_.front(), transportError_);
    statusText_ = transportError_;
    state_ = ReportState::Failed;
    return statusText_;
  }
  // A text without the header fails the whole check with the generic text, and every product keeps
  // its cleared results.
  if (!IsVersionsFile(fileText_)) {
    statusText_ = std::string(kDownloadFailedText);
    state_ = ReportState::Failed;
    return statusText_;
  }
  for (VersionProduct &p : products_) {
    readProduct(p);
    compareProduct(p);
  }
  // Products in error do not count: the title can read up to date while a product shows an error.
  for (const VersionProduct &p : products_) {
    if (!p.IsUpToDate && !p.IsError) {
      upToDate_ = false;
    }
  }
  state_ = ReportState::Finished;
  // Empty means the check ran; the results are in the products and the state.
  return {};
}

VersionReport BuildVersionReport(const VersionCheck &check) {
  VersionReport report;
  auto add = [&report](ReportLine line) { report.Lines.push_back(std::move(line)); };
  // Downloading lists every product that has a current version, with the Unknown icon. Failed
  // shows only the status text. Finished falls through to the full report.
  switch (check.State()) {
  case ReportState::Downloading: {
    report.Title = "Downloading...";
    add({ReportLine::Kind::Status,
         ReportIcon::None,
         "Retrieving latest version info for the following products",
         {},
         {},
         false,
         0});
    for (const VersionProduct &p : check.Products()) {
      if (p.HasCurrentVersion()) {
        add({ReportLine::Kind::Product,
             ReportIcon::Unknown,
             p.Description,
             {},
             {},
             false,
             kReportProductGapTwips});
      }
    }
    return report;
  }
  case ReportState::Failed:
    report.Title = "Download failed";
    add({ReportLine::Kind::Status, ReportIcon::Error, check.StatusText(), {}, {}, false, 0});
    return report;
  case ReportState::Finished:
    break;
  }
  report.Title = check.UpToDate() ? "Software is up to date" : "Newer software is available";
  bool first = true;
  for (const VersionProduct &p : check.Products()) {
    if (!p.HasCurrentVersion()) {
      continue;
    }
    // Only the first product shown gets no gap above it; skipped products do not use up "first".
    const int productGap = first ? 0 : kReportProductGapTwips;
    first = false;
    ReportLine heading{ReportLine::Kind::Product, ReportIcon::None, p.Description, {}, {}, false, productGap};
    if (p.IsError) {
      heading.icon = ReportIcon::Error;
      heading.text += " (ERROR)";
    } else if (p.IsUpToDate) {
      heading.icon = ReportIcon::UpToDate;
      heading.text += " (Up to Date)";
    } else {
      heading.icon = ReportIcon::Setup;
      heading.text += " (Update Available)";
    }
    add(heading);
    add({ReportLine::Kind::Detail,
         ReportIcon::None,
         p.IsFirmware ? "Current Firmware Version:" : "Current Software Version:",
         {p.IsFirmware ? p.CurFirmVrs : p.CurSoftVrs},
         {},
         false,
         kReportElementGapTwips});
    if (p.IsError) {
      add({ReportLine::Kind::ErrorText,
           ReportIcon::None,
           p.ErrorText,
           {},
           {},
           false,
           kReportElementGapTwips});
    }
    if (!p.IsUpToDate) {
      // Firmware shows its one compared element. Software lines are paired with the sub-key
      // descriptions by position only.
      const std::vector<std::string> versions = SplitCrLfList(p.IsFirmware ? p.AvailFirmVrs : p.AvailSoftVrs);
      const std::vector<std::string> descriptions = SplitCrLfList(p.SubKeyDescriptions);
      ReportLine avail{ReportLine::Kind::Detail,
                       ReportIcon::None,
                       p.IsFirmware ? "Available Firmware Version:" : "Available Software Version:",
                       {},
                       {},
                       false,
                       kReportElementGapTwips};
      for (std::size_t i = 0; i < versions.size(); ++i) {
        std::string v = versions[i];
        if (i < descriptions.size() && !descriptions[i].empty()) {
          v += " (" + descriptions[i] + ")";
        }
        avail.values.push_back(std::move(v));
      }
      add(std::move(avail));
    }
    // The revision-history link is shown even when the product is up to date.
    if (!p.InfoPageURL.empty()) {
      add({ReportLine::Kind::Link,
           ReportIcon::None,
           "View revision history",
           {},
           p.InfoPageURL,
           IsWebLink(p.InfoPageURL),
           kReportElementGapTwips});
    }
    // Not up to date also covers a product in error, so its download link is still offered.
    if (!p.IsUpToDate && !p.DownloadURL.empty()) {
      add({ReportLine::Kind::Link,
           ReportIcon::None,
           "Download software update",
           {},
           p.DownloadURL,
           IsWebLink(p.DownloadURL),
           kReportElementGapTwips});
    }
  }
  return report;
}

} // namespace kv

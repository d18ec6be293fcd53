// The software-update check without its window: the products to check, the
// comparison of their versions with the ones the versions file names, and the
// report that results. The window downloads the file and draws the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::string_view kDefaultVersionsFilePath = "/versions.txt";

inline constexpr std::string_view kNoProductsText =
    "Unable to check product versions! No products are selected!";
inline constexpr std::string_view kDownloadFailedText =
    "Unable to download latest version information.  Please\r\ncheck your internet connection and try again.";
inline constexpr std::string_view kNoVersionInfoText =
    "Unable to obtain version information for this product";
inline constexpr std::string_view kNoFirmwareForModeText =
    "Unable to locate latest firmware version for device mode ";
inline constexpr std::string_view kIncompatibleVersionsText =
    "Unable to resolve incompatible version numbers! ";

struct VersionProduct {
  std::string Description;
  std::string VersionKey; // the product's section in the versions file
  std::string CurFirmVrs; // at most one of the two current versions is set
  std::string CurSoftVrs;
  std::int32_t ModeIndex = 0;     // element of the "|" firmware list (mode - 1)
  std::string SubKeyList;         // CR LF separated; each adds one section
  std::string SubKeyDescriptions; // CR LF separated, same positions
  bool IsFirmware = false;
  bool IsUpToDate = true;
  bool IsError = false;
  std::string ErrorText;
  std::string AvailSoftVrs; // CR LF separated, one line per version read
  std::string AvailFirmVrs; // as read; after the check the one element compared
  std::string InfoPageURL;
  std::string DownloadURL;

  // A product without any current version (no instrument connected) is
  // neither compared nor shown.
  bool HasCurrentVersion() const { return !CurFirmVrs.empty() || !CurSoftVrs.empty(); }
};

enum class VersionOrder { NotNewer, Newer, Incompatible };

// Current against one available version: both split at "."; different
// component counts, an empty current version or any empty component are
// Incompatible. Otherwise components compare as numbers (their leading
// number) from the left: the first smaller available component gives
// NotNewer, the first greater one Newer; all equal is NotNewer.
VersionOrder CompareVersionLine(std::string_view current, std::string_view available);

// Splits a CR LF list; an empty text is an empty list.
std::vector<std::string> SplitCrLfList(std::string_view list);

enum class ReportState { Downloading, Failed, Finished };

class VersionCheck {
public:
  // A product with the same version key takes the given versions where its
  // stored ones compare lower as text; otherwise a new product is appended.
  void AddProductToCheck(const std::string &description, const std::string &versionKey,
                         const std::string &firmwareVersion, std::int32_t mode,
                         const std::string &softwareVersion, const std::string &subKeyList,
                         const std::string &subKeyDescriptions);
  // The web host ("https://host", no trailing "/") and the file's path on it.
  void SetWebDomain(const std::string &webHost, const std::string &versionsFilePath);

  const std::string &WebHost() const { return webHost_; }
  const std::string &VersionsFilePath() const { return versionsFilePath_; }
  std::string VersionsFileUrl() const { return webHost_ + versionsFilePath_; }

  const std::vector<VersionProduct> &Products() const { return products_; }
  bool HasProducts() const { return !products_.empty(); }

  // The file is fetched once per check window.
  bool NeedsDownload() const { return !downloaded_; }
  void DownloadSucceeded(std::string text);
  // A transport failure: number and description of the HTTP client.
  void DownloadFailed(std::int32_t number, const std::string &description);

  // Starts a check: the report goes back to its downloading state.
  void BeginCheck();
  // Compares every product once the download has ended. Returns the text to
  // hand back to the caller as the check's error: empty when the check ran.
  std::string Evaluate();

  ReportState State() const { return state_; }
  const std::string &StatusText() const { return statusText_; }
  bool UpToDate() const { return upToDate_; }

private:
  void readProduct(VersionProduct &p) const;
  static void compareProduct(VersionProduct &p);

  std::vector<VersionProduct> products_;
  std::string webHost_;
  std::string versionsFilePath_ = std::string(kDefaultVersionsFilePath);
  bool downloaded_ = false;
  bool transportFailed_ = false;
  std::string transportError_;
  std::string fileText_;
  std::string statusText_;
  bool upToDate_ = true;
  ReportState state_ = ReportState::Downloading;
};

// ---- The report, as lines for the window to draw ----

enum class ReportIcon { None, Unknown, Error, UpToDate, Setup };

struct ReportLine {
  enum class Kind {
    Status,    // bold line at the top (downloading or failed)
    Product,   // icon and heading of one product
    Detail,    // label and value, indented
    ErrorText, // the product's error, indented
    Link,      // a link to open, indented
  };
  Kind kind = Kind::Detail;
  ReportIcon icon = ReportIcon::None;
  std::string text;                // heading, label or link caption
  std::vector<std::string> values; // Detail: one value per line beside the label
  std::string url;                 // Link
  bool safeLink = false;           // Link: an http(s) link that may be opened
  int gapTwips = 0;                // space above this line
};

struct VersionReport {
  std::string Title;
  std::vector<ReportLine> Lines;
};

inline constexpr int kReportElementGapTwips = 50;
inline constexpr int kReportProductGapTwips = 100;

VersionReport BuildVersionReport(const VersionCheck &check);

} // namespace kv

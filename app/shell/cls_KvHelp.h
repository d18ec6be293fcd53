// The help catalogue: the manuals in the "Help" folder beside the program,
// newest revision of each, with titles, groups, models and topics from their
// index files; it opens a manual at a topic's page in the desktop's viewer.
#pragma once

#include "app/shell/cls_KvHelpDoc.h"
#include "app/utility/BigLibMessageBox.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace kv {

class cls_BigLib;
class ShellServices;

// The document viewer: set its window title, open a URL (with "#page=N"),
// close. The default hands the URL to the desktop's PDF viewer.
class HelpViewer {
public:
  virtual ~HelpViewer() = default;
  virtual void SetTitle(const QString &title) = 0;
  virtual bool OpenUrl(const QUrl &url) = 0;
  virtual void Close() = 0;
};

class DesktopHelpViewer final : public HelpViewer {
public:
  explicit DesktopHelpViewer(ShellServices &shell) : shell_(shell) {}
  void SetTitle(const QString &) override {} // the desktop's viewer names its own window
  bool OpenUrl(const QUrl &url) override;
  void Close() override {}

private:
  ShellServices &shell_;
};

inline constexpr const char *kHelpDocumentExtension = "pdf";
inline constexpr const char *kHelpRevisionDelimiter = "(r";
inline constexpr const char *kHelpViewerTitlePrefix = "Quelba Help:  ";
inline constexpr const char *kHelpViewerErrorTitle = "Can Not Show Help Document";
inline constexpr const char *kHelpViewerMissingText =
    "Unable to view help document.  The 'kvDocView' Active X component may not be installed correctly.";

class cls_KvHelp {
public:
  enum ViewerMode : std::int32_t { ViewerComponent = 0, ViewerShell = 1 };
  // Error numbers of the catalogue's own log lines.
  static constexpr std::int32_t kErrorInvalidViewer = 5;
  static constexpr std::int32_t kErrorOpenFailed = 31;

  // `lib` receives the log lines (Doh_Log, type 1); `shell` opens documents;
  // `box` shows the catalogue's messages. None is owned; null shell or box:
  // the desktop's.
  explicit cls_KvHelp(cls_BigLib *lib = nullptr, ShellServices *shell = nullptr,
                      BigLibMessageBox *box = nullptr);
  ~cls_KvHelp();
  cls_KvHelp(const cls_KvHelp &) = delete;
  cls_KvHelp &operator=(const cls_KvHelp &) = delete;

  // The program folder + "/Help"; for an installed program, the Help folder
  // of its shared data folder when only that exists.
  static QString DefaultHelpFolder();

  std::int32_t DocCount() const { return static_cast<std::int32_t>(docs_.size()); }
  // The document at a 0-based index, or null.
  const cls_KvHelpDoc *Doc(std::int32_t index) const;
  // Empty outside 0 .. DocCount() - 1.
  std::string DocTitle(std::int32_t index) const;

  // Replaces the catalogue by the documents "*.<extension>" in `folder` (any
  // letter case), newest revision of each, in name order. Files that cannot
  // be read are logged and skipped.
  void A_ScanDirectory(const std::string &folder, const std::string &extension, const std::string &delimiter);
  // Finds a document by topic key, then topic name (in the documents with
  // that title, or in all when the title is empty), then by title alone (page
  // 1), and opens it. True when it was handed to the viewer.
  bool A_ShowDocument(const std::string &topicName, const std::string &topicKey,
                      const std::string &documentTitle);
  void A_SetViewer(std::int32_t mode, const std::string &shellFileTemplate,
                   const std::string &shellParamsTemplate, QWidget *owner);
  // Empties the catalogue and closes the viewer.
  void A_ShutDown();

  // Creates the viewer on first use; returning null means none can be made.
  void setViewerFactory(std::function<std::unique_ptr<HelpViewer>()> factory) {
    viewerFactory_ = std::move(factory);
  }
  std::int32_t ViewerMode() const { return viewerMode_; }

private:
  bool openDocument(const cls_KvHelpDoc &doc, std::int32_t page);
  void logError(const char *operation, std::int32_t number, const std::string &description,
                const std::string &source);

  cls_BigLib *lib_;
  std::unique_ptr<ShellServices> ownShell_;
  ShellServices *shell_;
  std::unique_ptr<BigLibMessageBox> ownBox_;
  BigLibMessageBox *box_;
  std::vector<cls_KvHelpDoc> docs_;
  std::int32_t viewerMode_ = ViewerComponent;
  std::string shellFileTemplate_;
  std::string shellParamsTemplate_;
  QPointer<QWidget> owner_;
  std::function<std::unique_ptr<HelpViewer>()> viewerFactory_;
  std::unique_ptr<HelpViewer> viewer_;
};

// The Help menu's three document entries: the first min(DocCount, 3) titles
// become their captions (an "&" in a title stays an "&"), and those entries
// are shown and enabled; the rest are hidden and disabled. A null catalogue
// leaves all three hidden.
void FillHelpMenu(const cls_KvHelp *catalogue, const std::array<QAction *, 3> &entries);
// Shows the document of a filled entry; false when there is none to show.
bool ShowHelpMenuEntry(cls_KvHelp *catalogue, const QAction *entry);

// A title or other text of the help files as the desktop shows it: UTF-8 when
// it decodes as such, else the 8-bit code page.
QString HelpText(const std::string &bytes);

} // namespace kv

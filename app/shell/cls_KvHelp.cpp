/*
 * Keeps a catalogue of help manuals found in a folder and opens one at a topic. Opening goes
 * either through a viewer object, which by default uses the desktop's URL handler, or through a
 * program command built from templates. A_ScanDirectory fills docs_ in case-insensitive name
 * order, keeping only the newest revision of each manual. A_ShowDocument looks for a topic key,
 * then a topic name, then a title. A_SetViewer chooses the mode. FillHelpMenu and
 * ShowHelpMenuEntry tie the first three manuals to menu actions by title.
 */
#include "app/shell/cls_KvHelp.h"

#include "app/shell/ShellServices.h"
#include "app/shell/ShippedFolders.h"
#include "app/utility/PathRules.h"
#include "app/utility/cls_BigLib.h"
#include "app/utility/ui/qtBigLibAdapters.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>

namespace kv {
namespace {

// Paths cross between std::string and QString through the local 8-bit file name encoding, so byte
// paths round-trip.
QString fromLocal(const std::string &path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string toLocal(const QString &path) {
  return QFile::encodeName(path).toStdString();
}

} // namespace

QString HelpText(const std::string &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString s = utf8(QByteArray::fromStdString(bytes));
  // Text that is not valid UTF-8 is read as Latin-1, so every byte becomes a character instead of
  // a replacement mark.
  if (utf8.hasError()) {
    s = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  return s;
}

bool DesktopHelpViewer::OpenUrl(const QUrl &url) {
  return shell_.OpenUrl(url);
}

cls_KvHelp::cls_KvHelp(cls_BigLib *lib, ShellServices *shell, BigLibMessageBox *box)
    : lib_(lib), shell_(shell), box_(box) {
  // When no shell or box is given, owned desktop ones are made, and the raw pointers point into
  // them.
  if (shell_ == nullptr) {
    ownShell_ = std::make_unique<DesktopShellServices>();
    shell_ = ownShell_.get();
  }
  if (box_ == nullptr) {
    ownBox_ = std::make_unique<QtBigLibMessageBox>();
    box_ = ownBox_.get();
  }
  // The viewer is not built here; openDocument builds it through this factory on first use.
  viewerFactory_ = [this] { return std::make_unique<DesktopHelpViewer>(*shell_); };
}

cls_KvHelp::~cls_KvHelp() {
  // Shutting down also closes any open viewer.
  A_ShutDown();
}

QString cls_KvHelp::DefaultHelpFolder() {
  return ShippedFolder("Help");
}

const cls_KvHelpDoc *cls_KvHelp::Doc(std::int32_t index) const {
  // An index out of range gives nullptr, and DocTitle then gives an empty title.
  if (index < 0 || index >= DocCount()) {
    return nullptr;
  }
  return &docs_[static_cast<std::size_t>(index)];
}

std::string cls_KvHelp::DocTitle(std::int32_t index) const {
  const cls_KvHelpDoc *doc = Doc(index);
  return doc != nullptr ? doc->Title() : std::string();
}

void cls_KvHelp::logError(const char *operation, std::int32_t number, const std::string &description,
                          const std::string &source) {
  if (lib_ == nullptr) {
    return;
  }
  // The log line reads "<description> [<number>]  cls_KvHelp.<operation>-><source>"; without a
  // library, nothing is logged.
  lib_->Doh_Log(DohUnexpected,
                description + " [" + std::to_string(number) + "]  cls_KvHelp." + operation + "->" + source);
}

void cls_KvHelp::A_ScanDirectory(const std::string &folder, const std::string &extension,
                                 const std::string &delimiter) {
  docs_.clear();
  std::string base = folder;
  // The base always ends in a separator so file names can be appended; an empty folder becomes the
  // separator alone.
  if (base.empty() || !isPathSeparator(base.back(), kNativePathStyle)) {
    base += nativeSeparator();
  }
  // Name order, whatever the letter case, so the menu lists the manuals the
  // same way on every machine.
  const QDir dir(fromLocal(base));
  const QStringList found = dir.entryList(QStringList{QStringLiteral("*.") + fromLocal(extension)},
                                          QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(found.size()));
  for (const QString &name : found) {
    names.push_back(toLocal(name));
  }
  // The same index file in the scanned folder is passed to every document read.
  const std::string docIndex = base + std::string(kHelpIndexFileName);
  // Each kept name is split into Base and Revision by the delimiter, and the file read is Base +
  // Revision.
  for (const RevisionSplit &kept : KeepNewestRevisions(names, delimiter)) {
    cls_KvHelpDoc doc;
    doc.LogTrappedErrors = true;
    std::vector<HelpError> errors;
    // Read errors are logged, not raised, and the document is still added to the catalogue.
    doc.A_ReadDocument(base + kept.Base + kept.Revision, docIndex, errors);
    for (const HelpError &e : errors) {
      logError("A_ScanDirectory", e.Number, e.Description, e.Source);
    }
    docs_.push_back(std::move(doc));
  }
}

bool cls_KvHelp::A_ShowDocument(const std::string &topicName, const std::string &topicKey,
                                const std::string &documentTitle) {
  // An empty title puts every document in scope.
  auto inScope = [&](const cls_KvHelpDoc &d) { return documentTitle.empty() || d.Title() == documentTitle; };
  std::int32_t page = 0;
  // The key search covers all documents before any name search. So when both are given, a key
  // match in a later document wins over a name match in an earlier one.
  if (!topicKey.empty()) {
    for (const cls_KvHelpDoc &d : docs_) {
      if (inScope(d) && d.FindTopicByKey(topicKey, page)) {
        return openDocument(d, page);
      }
    }
  }
  if (!topicName.empty()) {
    for (const cls_KvHelpDoc &d : docs_) {
      if (inScope(d) && d.FindTopicByName(topicName, page)) {
        return openDocument(d, page);
      }
    }
  }
  if (!documentTitle.empty()) {
    for (const cls_KvHelpDoc &d : docs_) {
      if (d.Title() == documentTitle) {
        return openDocument(d, 1);
      }
    }
  }
  return false;
}

bool cls_KvHelp::openDocument(const cls_KvHelpDoc &doc, std::int32_t page) {
  // urlText is used only in the log message.
  const std::string urlText = HelpDocumentUrl(doc.FullPathName(), page);
  // The URL handed on is built from the path, so blanks, "#" or "%" in a
  // folder name cannot change which file is meant.
  QUrl url = QUrl::fromLocalFile(fromLocal(doc.FullPathName()));
  // For page 12 the fragment is "page=12"; a page of 0 or less adds none.
  if (page > 0) {
    url.setFragment(QStringLiteral("page=%1").arg(page));
  }
  switch (viewerMode_) {
  case ViewerComponent: {
    // The viewer is made once and kept until the mode changes or shutdown.
    if (!viewer_) {
      viewer_ = viewerFactory_ ? viewerFactory_() : nullptr;
    }
    if (!viewer_) {
      box_->show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, kHelpViewerErrorTitle, kHelpViewerMissingText);
      return false;
    }
    viewer_->SetTitle(QString::fromLatin1(kHelpViewerTitlePrefix) + HelpText(doc.Title()));
    if (!viewer_->OpenUrl(url)) {
      logError("A_ShowDocument", kErrorOpenFailed, "Unable to open '" + urlText + "'",
               "cls_KvHelp.openDocument");
      box_->show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, kHelpViewerErrorTitle,
                 "Unable to view help document.  The desktop has no program to open:\r\n" +
                     doc.FullPathName());
      return false;
    }
    return true;
  }
  case ViewerShell: {
    // The fully encoded form is what the templates receive, so a blank in the path appears as %20.
    const QString encodedUrl = url.toString(QUrl::FullyEncoded);
    const std::string urlForTemplate = toLocal(encodedUrl);
    const QString file =
        fromLocal(ExpandViewerTemplate(shellFileTemplate_, urlForTemplate, page, doc.FullPathName()));
    // The parameters are split into arguments before the markers are
    // replaced, so a path with blanks stays one argument.
    QStringList arguments;
    for (const QString &a : QProcess::splitCommand(fromLocal(shellParamsTemplate_))) {
      arguments << fromLocal(ExpandViewerTemplate(toLocal(a), urlForTemplate, page, doc.FullPathName()));
    }
    bool ok = false;
    QString error;
    if (file.isEmpty()) {
      error = QStringLiteral("no viewer program is set");
    } else if (arguments.isEmpty()) {
      // With no parameters, the file is handed to the desktop handler, read as a path relative to
      // the current folder or as a URL.
      ok = shell_->OpenUrl(QUrl::fromUserInput(file, QDir::currentPath(), QUrl::AssumeLocalFile));
    } else {
      ok = shell_->StartProgram(file, arguments, QProcessEnvironment::systemEnvironment(), error);
    }
    if (!ok) {
      logError("A_ShowDocument", kErrorOpenFailed,
               "Unable to open '" + toLocal(file) + "'" + (error.isEmpty() ? "" : ": " + toLocal(error)),
               "cls_KvHelp.openDocument");
    }
    return ok;
  }
  default:
    logError("A_ShowDocument", kErrorInvalidViewer,
             " - Invalid help document viewer type specified:  " + std::to_string(viewerMode_),
             "cls_KvHelp.openDocument");
    return false;
  }
}

void cls_KvHelp::A_SetViewer(std::int32_t mode, const std::string &shellFileTemplate,
                             const std::string &shellParamsTemplate, QWidget *owner) {
  viewerMode_ = mode;
  shellFileTemplate_ = shellFileTemplate;
  shellParamsTemplate_ = shellParamsTemplate;
  owner_ = owner;
  // Leaving the component mode closes the viewer, and the next component-mode open builds a new
  // one.
  if (mode != ViewerComponent && viewer_) {
    viewer_->Close();
    viewer_.reset();
  }
}

void cls_KvHelp::A_ShutDown() {
  docs_.clear();
  if (viewer_) {
    viewer_->Close();
    viewer_.reset();
  }
}

void FillHelpMenu(const cls_KvHelp *catalogue, const std::array<QAction *, 3> &entries) {
  // At most three documents fill entries; a null catalogue hides all three.
  const std::int32_t count = catalogue != nullptr ? std::min<std::int32_t>(catalogue->DocCount(), 3) : 0;
  for (std::int32_t i = 0; i < 3; ++i) {
    QAction *entry = entries[static_cast<std::size_t>(i)];
    if (entry == nullptr) {
      continue;
    }
    if (i < count) {
      const std::string title = catalogue->DocTitle(i);
      QString caption = HelpText(title);
      // Each '&' is doubled so it shows as itself instead of marking a shortcut key.
      caption.replace(QLatin1Char('&'), QLatin1String("&&"));
      entry->setText(caption);
      // The raw title bytes are stored, which is exactly what ShowHelpMenuEntry passes on as the
      // title to match.
      entry->setData(QByteArray::fromStdString(title));
      entry->setVisible(true);
      entry->setEnabled(true);
    } else {
      entry->setData(QVariant());
      entry->setVisible(false);
      entry->setEnabled(false);
    }
  }
}

bool ShowHelpMenuEntry(cls_KvHelp *catalogue, const QAction *entry) {
  if (catalogue == nullptr || entry == nullptr || !entry->data().isValid()) {
    return false;
  }
  // With no key or topic name, this opens page 1 of the first document whose title matches.
  return catalogue->A_ShowDocument({}, {}, entry->data().toByteArray().toStdString());
}

} // namespace kv

// The technical-support window: how to reach the maker's support, with a mail
// link that carries the program version in its subject and a web link.
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

namespace kv {

class frmSysTechSupport : public QDialog {
  Q_OBJECT
public:
  using UrlOpener = std::function<bool(const QUrl &)>;

  static constexpr const char *kSupportAddress = "support@korvella.example";
  static constexpr const char *kSupportWebPage = "https://www.korvella.example/support";

  explicit frmSysTechSupport(QWidget *parent = nullptr, UrlOpener opener = {});

  // "mailto:<address>?&subject=KV-5220 Technical Support (<version>)".
  static QUrl MailLink();
  void OpenMailLink();
  void OpenWebLink();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  UrlOpener opener_;
};

} // namespace kv

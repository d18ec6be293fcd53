// The splash and about window: the program's name and version and four
// information labels about the connected instrument. Any click closes it; a
// splash closes itself after its unload time.
#pragma once

#include <QDialog>
#include <QTimer>

#include <array>

namespace kv {

class kvLabel;

class frmSplash : public QDialog {
  Q_OBJECT
public:
  explicit frmSplash(QWidget *parent = nullptr);

  // Closes the window once `ms` milliseconds have passed.
  void SetUnloadTime(int ms);
  // Information label 0 to 3.
  void InfoCaption(int index, const QString &text);
  QString infoCaption(int index) const;
  QString versionText() const;

signals:
  void Activated();
  void Unloading();

protected:
  bool event(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void done(int result) override;

private:
  std::array<kvLabel *, 4> labInfo_{};
  kvLabel *labVersion_ = nullptr;
  QTimer unloadTimer_;
  bool unloading_ = false;
};

} // namespace kv

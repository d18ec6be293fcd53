// The script box of the cadence editor: plain text in a monospace font, with
// line numbers, syntax colouring, undo/redo, and the line of the last
// compilation error marked in the margin (its message as the tool tip).
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCursor>

namespace kv {

class CadenceScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
public:
  explicit CadenceScriptHighlighter(QTextDocument *document);

  // The colours, for the editor's legend and for tests.
  static QColor CommandColour() { return {0, 0, 176}; }
  static QColor NumberColour() { return {166, 64, 0}; }
  static QColor OperatorColour() { return {136, 0, 136}; }
  static QColor CommentColour() { return {0, 120, 0}; }
  static QColor NameColour() { return {0, 110, 120}; }
  static QColor RawColour() { return {110, 70, 20}; }

protected:
  void highlightBlock(const QString &text) override;
};

class CadenceScriptEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit CadenceScriptEdit(QWidget *parent = nullptr);

  // Marks the line (0-based block number) that holds a compilation error.
  // The mark moves with the line while the user edits above it.
  void setErrorLine(int block, const QString &message);
  void clearErrorLine();
  // The marked line (0-based), or -1.
  int errorLine() const;
  QString errorMessage() const { return errorMessage_; }

  // The margin of line numbers and the error mark.
  QWidget *lineNumberArea() const { return numbers_; }
  int lineNumberAreaWidth() const;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  friend class CadenceLineNumberArea;
  void paintLineNumbers(QPaintEvent *event);
  QString toolTipAt(const QPoint &marginPos) const;
  void updateMarginWidth();
  void updateMargin(const QRect &rect, int dy);

  QWidget *numbers_ = nullptr;
  CadenceScriptHighlighter *highlighter_ = nullptr;
  QTextCursor errorCursor_;
  bool hasError_ = false;
  QString errorMessage_;
};

} // namespace kv

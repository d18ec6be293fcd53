/*
 * A QPlainTextEdit with a margin widget as its child. The margin sends its painting and tool tips
 * back to the editor, the viewport's left margin reserves its width, and updateRequest keeps it
 * scrolled and repainted. CadenceScriptHighlighter colours each line from the tokens of
 * TokenizeScriptLine. setErrorLine keeps a cursor on the error block, so the block number follows
 * edits above it; paintLineNumbers and toolTipAt read the marked line through that cursor.
 */
#include "app/cadence/ui/frmCadenceEditor_Script.h"

#include "app/cadence/CadenceScriptTokens.h"
#include "app/utility/ui/qtFixedFont.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QToolTip>

namespace kv {

namespace {

const QColor kMarginBackground(243, 245, 248);
const QColor kMarginText(140, 146, 156);
const QColor kErrorMark(204, 40, 40);
const QColor kErrorLineBackground(255, 232, 232);

// Italic is always set to the given value; bold is set only when asked for.
QTextCharFormat charFormat(const QColor &colour, bool bold = false, bool italic = false) {
  QTextCharFormat f;
  f.setForeground(colour);
  if (bold) {
    f.setFontWeight(QFont::Bold);
  }
  f.setFontItalic(italic);
  return f;
}

} // namespace

// ---- colouring

CadenceScriptHighlighter::CadenceScriptHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

void CadenceScriptHighlighter::highlightBlock(const QString &text) {
  // One byte per character, as the script is kept; other characters only
  // need a place holder to keep the positions.
  const QByteArray line = text.toLatin1();
  for (const ScriptToken &t : TokenizeScriptLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())))) {
    switch (t.kind) {
    case ScriptTokenKind::Command:
      setFormat(t.start, t.length, charFormat(CommandColour(), true));
      break;
    case ScriptTokenKind::Number:
      setFormat(t.start, t.length, charFormat(NumberColour()));
      break;
    case ScriptTokenKind::Operator:
      setFormat(t.start, t.length, charFormat(OperatorColour(), true));
      break;
    case ScriptTokenKind::Comment:
      setFormat(t.start, t.length, charFormat(CommentColour(), false, true));
      break;
    case ScriptTokenKind::NameText:
      setFormat(t.start, t.length, charFormat(NameColour(), true));
      break;
    case ScriptTokenKind::Raw:
      setFormat(t.start, t.length, charFormat(RawColour()));
      break;
    }
  }
}

// ---- the margin

class CadenceLineNumberArea : public QWidget {
public:
  // The margin is a child of the editor rather than of its viewport, and resizeEvent places it
  // over the left viewport margin.
  explicit CadenceLineNumberArea(CadenceScriptEdit *editor) : QWidget(editor), editor_(editor) {
    setObjectName("lineNumberArea");
  }
  QSize sizeHint() const override { return {editor_->lineNumberAreaWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent *event) override { editor_->paintLineNumbers(event); }
  // Over the error line the message is shown. Anywhere else a shown tip is hidden and the event
  // ignored. Returning true keeps QWidget from handling the tip as well.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ToolTip) {
      auto *help = static_cast<QHelpEvent *>(event);
      const QString tip = editor_->toolTipAt(help->pos());
      if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(help->globalPos(), tip, this);
      }
      return true;
    }
    return QWidget::event(event);
  }

private:
  CadenceScriptEdit *editor_;
};

CadenceScriptEdit::CadenceScriptEdit(QWidget *parent) : QPlainTextEdit(parent) {
  setFont(fixedWidthFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // A tab advances four space widths, which the fixed-width font makes exact.
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
  setUndoRedoEnabled(true);
  numbers_ = new CadenceLineNumberArea(this);
  highlighter_ = new CadenceScriptHighlighter(document());
  // A new block may need one more digit in the margin.
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMarginWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, &CadenceScriptEdit::updateMargin);
  updateMarginWidth();
}

// There are at least two digits, plus one for each factor of ten from 100 on: 99 lines need 2
// digits, 100 need 3, 1000 need 4. The width adds 6 pixels on the left, a gap of 4 and a square of
// the font height for the mark.
int CadenceScriptEdit::lineNumberAreaWidth() const {
  int digits = 2;
  for (int n = std::max(1, blockCount()); n >= 100; n /= 10) {
    ++digits;
  }
  const QFontMetrics fm(font());
  // Numbers, then a column for the error mark.
  return 6 + fm.horizontalAdvance(QLatin1Char('9')) * digits + 4 + fm.height();
}

void CadenceScriptEdit::updateMarginWidth() { setViewportMargins(lineNumberAreaWidth(), 0, 0, 0); }

// A nonzero dy means the text scrolled, so the margin scrolls with it; otherwise only the band
// that changed is repainted. An update of the whole viewport recomputes the margin width.
void CadenceScriptEdit::updateMargin(const QRect &rect, int dy) {
  if (dy != 0) {
    numbers_->scroll(0, dy);
  } else {
    numbers_->update(0, rect.y(), numbers_->width(), rect.height());
  }
  if (rect.contains(viewport()->rect())) {
    updateMarginWidth();
  }
}

void CadenceScriptEdit::resizeEvent(QResizeEvent *event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect cr = contentsRect();
  numbers_->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

// An invalid block number clears the mark instead. The full-width extra selection colours the
// whole line and replaces any earlier extra selection. The cursor is what moves with edits above
// the line.
void CadenceScriptEdit::setErrorLine(int block, const QString &message) {
  const QTextBlock b = document()->findBlockByNumber(block);
  if (!b.isValid()) {
    clearErrorLine();
    return;
  }
  errorCursor_ = QTextCursor(b);
  hasError_ = true;
  errorMessage_ = message;
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(b);
  mark.format.setBackground(kErrorLineBackground);
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  mark.format.setToolTip(message);
  setExtraSelections({mark});
  numbers_->update();
}

void CadenceScriptEdit::clearErrorLine() {
  hasError_ = false;
  errorMessage_.clear();
  errorCursor_ = QTextCursor();
  setExtraSelections({});
  numbers_->update();
}

// The line is read from the cursor at call time, so it follows insertions and deletions made since
// it was set.
int CadenceScriptEdit::errorLine() const { return hasError_ ? errorCursor_.block().blockNumber() : -1; }

QString CadenceScriptEdit::toolTipAt(const QPoint &marginPos) const {
  if (!hasError_) {
    return {};
  }
  const QTextBlock b = errorCursor_.block();
  const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
  // The margin starts at the same top as the viewport, so the block's viewport rectangle holds for
  // margin coordinates too.
  return marginPos.y() >= r.top() && marginPos.y() < r.bottom() ? errorMessage_ : QString();
}

// The loop walks from the first visible block and adds each block's height, stopping below the
// repaint rectangle. Only visible blocks that reach into the rectangle are drawn, each numbered
// block number + 1.
void CadenceScriptEdit::paintLineNumbers(QPaintEvent *event) {
  QPainter p(numbers_);
  p.fillRect(event->rect(), kMarginBackground);
  p.setPen(QColor(222, 226, 232));
  p.drawLine(numbers_->width() - 1, event->rect().top(), numbers_->width() - 1, event->rect().bottom());
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(font());
  const int markSize = fm.height();
  const int numbersRight = numbers_->width() - 4 - markSize;
  const int errorBlock = errorLine();

  QTextBlock block = firstVisibleBlock();
  int number = block.blockNumber();
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  while (block.isValid() && top <= event->rect().bottom()) {
    const qreal height = blockBoundingRect(block).height();
    if (block.isVisible() && top + height >= event->rect().top()) {
      const QRectF line(0, top, numbersRight, fm.height());
      p.setPen(number == errorBlock ? kErrorMark : kMarginText);
      p.setFont(font());
      p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(number + 1));
      if (number == errorBlock) {
        // A round red mark with "!" beside the number.
        const double d = markSize - 4;
        // The dot has a diameter of the font height minus 4. It sits 5 pixels right of the numbers
        // and is centred on the first text line of the block.
        const QRectF dot(numbersRight + 4 + 1, top + (fm.height() - d) / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(kErrorMark);
        p.drawEllipse(dot);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::white);
        p.drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
      }
    }
    block = block.next();
    top += height;
    ++number;
  }
}

} // namespace kv

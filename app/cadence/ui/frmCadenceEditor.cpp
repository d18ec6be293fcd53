/*
 * Builds and drives the cadence editor window. The constructor creates the script box, the help
 * list, the status bar and two buttons, fills the list, then lays everything out. LoadCadence
 * takes a shared cadence and shows its script. EditorScript turns the editor text back into the
 * cadence's CR LF form, and ApplyChanges, HasUnappliedEdits and ResolveUnappliedEdits compare it
 * with the cadence's Source and with appliedSource_, the script last loaded or compiled. A failed
 * compile goes to ShowError, which maps the error position to an editor line through
 * ErrorLocation, and closeEvent asks about unapplied edits unless Unload came first.
 */
#include "app/cadence/ui/frmCadenceEditor.h"

#include "app/cadence/ui/frmCadenceEditor_Script.h"
#include "app/cadence/modApiSeqCompiler.h"
#include "app/utility/BigLibMessageBox.h"
#include "app/utility/ui/qtControlNames.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/common/kvColour.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls2/kvListBox.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QTextBlock>

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Twips of the window's design, in device-independent pixels.
constexpr int px(int twips) { return twips / frmCadenceEditor::kTwipsPerPixel; }
// px divides with integer division by kTwipsPerPixel (15): the 60-twip gap is 4 pixels and the
// minimum client area is 200 by 66 pixels.
constexpr int kGap = px(60);
constexpr int kMinClientWidth = px(3000);
constexpr int kMinClientHeight = px(1000);

const kvColour kHelpBackground = kvRGB(227, 239, 255);
const kvColour kHelpSeparator = kvRGB(134, 172, 228);

// The text is what the list shows; the explanation becomes the entry's tag and tool tip, and after
// a click the status bar shows "text:  explanation".
struct HelpEntry {
  const char *text;
  const char *explanation;
};

struct HelpGroup {
  const char *title;
  std::vector<HelpEntry> entries;
};

// Each group becomes a separator title followed by its entries, in this order.
const HelpGroup kHelpGroups[] = {
    {"Basic Commands",
     {
         {"On", "Turns on the ringing generator."},
         {"Off", "Turns off the ringing generator."},
         {"(n) - delay in ms", "Positive integer value (max 1000000) to delay."},
         {"Stop", "Stops further execution of the cadence script."},
         {"Name (text)", "Sets the name of the ringing cadence."},
     }},
    {"Looping",
     {
         {"Loop", "Start of an infinite loop block."},
         {"Loop (n)", "Start of a loop block.  (n) sets the number of times to loop."},
         {"LoopEnd", "End of a loop block.  One must be present for every 'Loop' command."},
     }},
    {"Ring Generator",
     {
         {"F (frequency)", "Set frequency:  F = (new value in Hz)"},
         {"P (peak level)", "Set peak level:  P = (new value in Vpeak)"},
         {"R (RMS level)", "Set RMS level:  R = (new value in Vrms)"},
         {"D (DC offset)", "Set DC offset voltage:  D = (new value in Volts)"},
         {"W (wave shape)",
          "Set wave shape:  W = (0:sine, 1:square, 2:trap.75%, 3:trap.50% 4:trap.25%, 5:triangle)"},
         {"T (turn off mode)", "Set turn off mode:  T = (0:immediate, 1:at end phase, 2:at 0 or 180)"},
         {"S (starting phase)", "Set start phase:  S = (new value in deg.)"},
         {"E (end phase)", "Set end phase:  E = (new value in deg.)"},
         {"=, +=, -= (operators)", "Assign, increment, or decrement ring generator setting."},
     }},
    {"Format && Syntax",
     {
         {"; (comment)", "Denotes the remainder of the text line as a comment."},
         {": (command separator)", "Separates multiple commands on the same line (space can be used as well)."},
     }},
};

// The script as the editor shows it: one paragraph per line.
QString editorText(const std::string &source) {
  // CR LF is replaced before single CR, so "A\r\nB\rC" becomes "A\nB\nC" and a CR LF never turns
  // into two line breaks.
  QString text = instrumentText(source);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

} // namespace

frmCadenceEditor::frmCadenceEditor(BigLibMessageBox &messageBox, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      messageBox_(messageBox) {
  // Its accessible name follows the title, which names the cadence.
  describeControl(this, "frmCadenceEditor");
  // Qt deletes the widget once a close is accepted, so holders of its pointer must let go of it
  // when EditorClose arrives.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral(" Ringing Cadence Editor"));

  rtbEditor = new CadenceScriptEdit(this);
  nameControl(rtbEditor, "rtbEditor", QStringLiteral("Cadence script"));

  lstHelp = new kvListBox(this);
  nameControl(lstHelp, "lstHelp", QStringLiteral("Script commands"));

  statusBar = new QStatusBar(this);
  statusBar->setObjectName("statusBar");
  statusBar->setSizeGripEnabled(true);

  // Each button gets its text as its accessible name, a tool tip, and strong focus so that Tab
  // reaches it.
  const auto makeButton = [this](const char *objectName, const QString &text, const QString &hint) {
    auto *button = new kvCommandButton(this);
    nameControl(button, QLatin1String(objectName), text);
    button->setText(text);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
  };
  cmdCheck = makeButton("cmdCheck", QStringLiteral("Apply"), QStringLiteral("Apply the changes to the ringing sequence."));
  cmdClose = makeButton("cmdClose", QStringLiteral("Close"), QStringLiteral("Close this window."));
  // Apply reports compile errors to the user; the boolean result is not used here.
  connect(cmdCheck, &kvCommandButton::Click, this, [this] { ApplyChanges(true); });
  connect(cmdClose, &kvCommandButton::Click, this, &QWidget::close);

  // A normal entry reports its click; a group title is not selectable, so
  // its press is taken from the mouse.
  connect(lstHelp, &kvListBox::Click, this, [this](kvListItem *item) {
    if (item != nullptr) {
      lstHelp_Click(item->Text(), item->Tag());
    }
  });
  connect(lstHelp, &kvControlBase::MouseDown, this, [this](int button, int, int x, int y) {
    if (button != ekv_LeftButton) {
      return;
    }
    if (const kvListItem *item = lstHelp->Item(lstHelp->IndexAt(QPoint(x, y))); item != nullptr && item->IsSeparator()) {
      lstHelp_Click(item->Text(), item->Tag());
    }
  });

  // Tab moves from the script to Apply, then Close, then the help list.
  setTabOrder(rtbEditor, cmdCheck);
  setTabOrder(cmdCheck, cmdClose);
  setTabOrder(cmdClose, lstHelp);

  // The list must be filled before the first layout, because Form_Resize sizes the buttons from
  // the widest help entry.
  Form_Load();
  // The design size works out to 534 by 301 pixels (8010 / 15 and 4515 / 15).
  resize(px(kDesignWidthTwips), px(kDesignHeightTwips));
  // A hidden window gets its resize event only when shown: lay out now.
  Form_Resize();
}

frmCadenceEditor::~frmCadenceEditor() = default;

void frmCadenceEditor::Form_Load() { FillHelpList(); }

// Every background of the list takes the help colour, and the list stops repainting while entries
// are added.
void frmCadenceEditor::FillHelpList() {
  lstHelp->setColour_Background(kHelpBackground);
  lstHelp->setPictureColumn(true);
  lstHelp->setPictureColumnMinWidth(5);
  lstHelp->setColour_PictureColumn1(kHelpBackground);
  lstHelp->setColour_PictureColumn2(kHelpBackground);
  lstHelp->setColour_Separator1(kHelpSeparator);
  lstHelp->setColour_Separator2(kHelpBackground);
  // Flat faces: no colour partner for the hot and selected entries.
  lstHelp->setGradient_S(1.0);
  lstHelp->setGradient_V(1.0);
  lstHelp->setAutoUpdate(false);
  for (const HelpGroup &group : kHelpGroups) {
    // A group title is an entry turned into a separator bar, so it is reported through the
    // MouseDown handler rather than through Click.
    kvListItem *title = lstHelp->Add(QString::fromLatin1(group.title));
    title->setSeparator(QString::fromLatin1(kvListItem::SeparatorBar));
    for (const HelpEntry &entry : group.entries) {
      const QString explanation = QString::fromLatin1(entry.explanation);
      kvListItem *item = lstHelp->AddWithTag(QString::fromLatin1(entry.text), explanation);
      item->setToolTipText(explanation);
    }
    lstHelp->setAutoUpdate(true);
  }
}

void frmCadenceEditor::lstHelp_Click(const QString &text, const QString &tag) {
  statusBar->showMessage(text + QStringLiteral(":  ") + tag);
}

// A null cadence is stored, but the title and text stay as they were. appliedSource_ is reset to
// the loaded script so that discarding returns here, and the old error mark is cleared before the
// text changes.
void frmCadenceEditor::LoadCadence(std::shared_ptr<clsCadence> oCadenceToLoad) {
  cadence_ = std::move(oCadenceToLoad);
  if (!cadence_) {
    return;
  }
  setWindowTitle(QStringLiteral(" Cadence Editor:  ") + instrumentText(cadence_->Name()));
  appliedSource_ = cadence_->Source();
  rtbEditor->clearErrorLine();
  rtbEditor->setPlainText(editorText(cadence_->Source()));
  rtbEditor->moveCursor(QTextCursor::End);
}

// toPlainText separates lines with "\n". Each one becomes CR LF before instrumentBytes turns the
// text into the cadence's bytes.
std::string frmCadenceEditor::EditorScript() const {
  QString text = rtbEditor->toPlainText();
  // The language ends lines (and comments) at CR: every line break is CR LF.
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return instrumentBytes(text);
}

// Only the cadence being edited is checked, matched by address. Equal text leaves the cadence
// untouched and returns false.
bool frmCadenceEditor::CheckForChanges(clsCadence &oCadenceToCompareAgainst) {
  if (cadence_.get() != &oCadenceToCompareAgainst) {
    return false;
  }
  std::string script = EditorScript();
  if (script == oCadenceToCompareAgainst.Source()) {
    return false;
  }
  oCadenceToCompareAgainst.SetSource(std::move(script));
  return true;
}

// No cadence counts as success. If the cadence is not dirty after the text is stored, it is left
// uncompiled and true is returned.
bool frmCadenceEditor::ApplyChanges(bool reportErrors) {
  if (!cadence_) {
    return true;
  }
  if (std::string script = EditorScript(); script != cadence_->Source()) {
    cadence_->SetSource(std::move(script));
  }
  if (!cadence_->IsDirty()) {
    return true;
  }
  // The owner may rename or drop the cadence while handling the event.
  const std::shared_ptr<clsCadence> cadence = cadence_;
  // On success, appliedSource_ moves to the compiled script, so a later "No" in
  // ResolveUnappliedEdits returns here. The title is set again after EditorAccept from the
  // cadence's name at that point.
  if (cadence->Compile()) {
    appliedSource_ = cadence->Source();
    rtbEditor->clearErrorLine();
    emit EditorAccept(cadence);
    setWindowTitle(QStringLiteral(" Cadence Editor:  ") + instrumentText(cadence->Name()));
    return true;
  }
  // On failure the edited text stays in the cadence's Source, which is what HasUnappliedEdits
  // checks against appliedSource_.
  if (reportErrors) {
    ShowError();
  }
  return false;
}

// For example, after an Apply that failed, the editor text equals Source, but the cadence is dirty
// and Source differs from appliedSource_, so the result is still true.
bool frmCadenceEditor::HasUnappliedEdits() const {
  if (!cadence_) {
    return false;
  }
  // A failed "Apply" has stored the text already; a new cadence that never
  // compiled would otherwise go without a word.
  return EditorScript() != cadence_->Source() || (cadence_->IsDirty() && cadence_->Source() != appliedSource_);
}

bool frmCadenceEditor::ResolveUnappliedEdits() {
  if (!HasUnappliedEdits()) {
    return true;
  }
  // Yes returns whatever ApplyChanges returns, and a failed compile keeps the window open. No, or
  // closing the box, takes the default branch.
  switch (messageBox_.show(MsgBoxIcon::Question, MsgBoxButtons::YesNoCancel, "Apply Cadence Changes",
                           "Apply the changes to the cadence:  " + cadence_->Name())) {
  case MsgBoxAnswer::Yes:
    return ApplyChanges(true);
  case MsgBoxAnswer::No:
    // Back to the script as last applied, in the cadence as well when a
    // failed "Apply" left the edits in it.
    if (cadence_->IsDirty() && cadence_->Source() != appliedSource_) {
      cadence_->SetSource(appliedSource_);
    }
    rtbEditor->clearErrorLine();
    // The editor text goes back to appliedSource_ whether or not the cadence itself had to be
    // reset.
    rtbEditor->setPlainText(editorText(appliedSource_));
    return true;
  default:
    rtbEditor->setFocus();
    return false;
  }
}

// unloading_ makes closeEvent skip the question about unapplied edits.
void frmCadenceEditor::Unload() {
  unloading_ = true;
  close();
}

// The position refers to cadence_->Source(). That is the editor text as stored, because
// ApplyChanges stores the text before compiling. A position of 0 leaves only the message box.
void frmCadenceEditor::ShowError() {
  messageBox_.show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, "Error in Cadence Script", cadence_->ErrorMsg());
  rtbEditor->clearErrorLine();
  if (cadence_->ErrorPos() <= 0) {
    return;
  }
  // The line that holds the error position: the editor shows the script line
  // for line, so the script's line number is the editor's paragraph.
  const TextLocation where = ErrorLocation(cadence_->Source(), cadence_->ErrorPos());
  const QTextBlock block = rtbEditor->document()->findBlockByNumber(where.line - 1);
  if (where.line <= 0 || !block.isValid()) {
    return;
  }
  // The whole line is selected from its start to its end; setErrorLine then adds the red
  // background and the margin mark.
  QTextCursor selection(block);
  selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  rtbEditor->setTextCursor(selection);
  rtbEditor->setErrorLine(block.blockNumber(), instrumentText(cadence_->ErrorMsg()));
  rtbEditor->setFocus();
}

// closed_ means a later close event, such as Unload after a normal close, neither asks again nor
// emits EditorClose twice. The cadence is released only after the signal, so handlers can still
// read Cadence().
void frmCadenceEditor::closeEvent(QCloseEvent *event) {
  if (!closed_ && !unloading_ && !ResolveUnappliedEdits()) {
    event->ignore();
    return;
  }
  if (!closed_) {
    closed_ = true;
    emit EditorClose();
    cadence_.reset();
  }
  event->accept();
}

void frmCadenceEditor::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// The layout uses at least the minimum client size, so a smaller window cuts controls off at its
// edge instead of shrinking them. Example at width 534 with 80-pixel buttons: Close at 450, Apply
// at 366, help list 164 wide, editor 358 wide.
void frmCadenceEditor::Form_Resize() {
  const int width = std::max(this->width(), kMinClientWidth);
  const int height = std::max(this->height(), kMinClientHeight);
  const int statusHeight = statusBar->sizeHint().height();
  statusBar->setGeometry(0, height - statusHeight, width, statusHeight);

  // The buttons share the help list's width, which fits its widest entry.
  const QFontMetrics fm(cmdCheck->font());
  const int buttonHeight = fm.height() + 12;
  int buttonWidth = std::max(fm.horizontalAdvance(cmdCheck->Text()), fm.horizontalAdvance(cmdClose->Text())) + 32;
  const int helpWidth = lstHelp->WidestItem() + lstHelp->ScrollWidth() + 4;
  // Rounding up makes two buttons plus the gap at least as wide as the list. With helpWidth 171,
  // (171 - 4 + 1) / 2 = 84, and 84 + 4 + 84 = 172.
  buttonWidth = std::max(buttonWidth, (helpWidth - kGap + 1) / 2);

  const int buttonTop = height - statusHeight - kGap - buttonHeight;
  const int closeLeft = width - kGap - buttonWidth;
  const int applyLeft = closeLeft - kGap - buttonWidth;
  cmdClose->setGeometry(closeLeft, buttonTop, buttonWidth, buttonHeight);
  cmdCheck->setGeometry(applyLeft, buttonTop, buttonWidth, buttonHeight);

  const int top = kGap;
  lstHelp->setGeometry(applyLeft, top, closeLeft + buttonWidth - applyLeft, std::max(0, buttonTop - kGap - top));
  const int editorLeft = kGap;
  rtbEditor->setGeometry(editorLeft, top, std::max(0, applyLeft - kGap - editorLeft),
                         std::max(0, height - statusHeight - kGap - top));
}

} // namespace kv

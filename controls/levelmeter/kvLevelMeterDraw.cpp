// Layout, the scale image and the painting of a kvLevelMeter.
#include "controls/common/cls_GDI.h"
#include "controls/common/kvNumberFormat.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

#include <cstdlib>
#include <utility>

namespace kv {

namespace {

QColor colourOf(kvColour c) {
  // Colour values, including those marked as system colours, are resolved by cls_GDI.
  return cls_GDI::TranslateColour(c);
}

QString qs(const std::string &s) {
  return QString::fromStdString(s);
}

// Text measured as painted into an image (the frame's resolution).
TextSize measure(const QFont &font, const QString &text) {
  // Built once and shared by every call, so text is measured at the resolution of the images it is
  // painted into rather than the screen's.
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetrics fm(font, &device);
  // The height is the font's line height, the same for any text in that font.
  return {fm.horizontalAdvance(text), fm.height()};
}

Qt::Alignment horizontalAlignment(std::int32_t alignment) {
  switch (alignment) {
  case ekv_level_LeftAligned:
    return Qt::AlignLeft;
  case ekv_level_RightAligned:
    return Qt::AlignRight;
  default:
    // Any alignment value other than left or right centres the text.
    return Qt::AlignHCenter;
  }
}

} // namespace

char kvLevelMeter::decimalSeparator() const {
  const QString point = locale().decimalPoint();
  // Only a one-character ASCII separator is kept; longer or non-ASCII ones fall back to '.'.
  return (point.size() == 1 && point.at(0).unicode() < 128) ? static_cast<char>(point.at(0).unicode()) : '.';
}

// ---- Layout and scale -----------------------------------------------------------

void kvLevelMeter::LayoutMeters() {
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(mLevelMeters.ItemCount()));
  for (std::int32_t i = 1; i <= mLevelMeters.ItemCount(); ++i) {
    // Widths are gathered in column order, which is the order of layout_.columns used below.
    widths.push_back(LevelMeter(i)->Width());
  }
  const bool hasUnits = !units_.isEmpty();
  // Room for the units text is reserved only when units are set.
  const double unitsHeight = hasUnits ? measure(scaleFont_, units_).height : 0;
  layout_ =
      kv::LayoutMeters(height(), scaleMargin_, topBottomMargin_, hasUnits, unitsHeight, unitMargin_, widths);
  for (std::int32_t i = 1; i <= mLevelMeters.ItemCount(); ++i) {
    // Each column keeps its own rectangle; DrawMeter reads it back through Rect().
    LevelMeter(i)->setLayoutRect(layout_.columns[static_cast<std::size_t>(i - 1)]);
  }
  BuildScaleImage();
}

void kvLevelMeter::BuildScaleImage() {
  // Cleared first, so every early return below leaves no stale scale to be drawn.
  scaleImage_ = QImage();
  scale_ = NoScale(layout_.top, layout_.bottom);
  // NaN bounds fail this test too, so they also give no scale.
  if (!(scaleMax_ > scaleMin_)) {
    return; // no scale; levels map to no row
  }
  drawingFont_ = scaleFont_;
  const ScaleSettings settings{scaleMax_, scaleMin_, logScale_, majorDivision_, numMinorDivisions_};
  const QString maxLabel =
      qs(FormatScaleValue(scaleMax_, scaleFormat_.toStdString(), logScale_, decimalSeparator()));
  // The height of the formatted maximum label is passed into the scale computation along with the
  // pixel range.
  const double h = measure(drawingFont_, maxLabel).height;
  scale_ = logScale_ ? ComputeLogScale(layout_.top, layout_.bottom, settings, h)
                     : ComputeLinearScale(layout_.top, layout_.bottom, settings, h);
  // The scale geometry is still kept at zero size, so ValueToY works; only the image needs a real
  // size.
  if (width() <= 0 || height() <= 0) {
    return;
  }
  // Everything not drawn stays transparent, which is what the colour-keyed
  // merge of a mask-filled image gives; pixels drawn in the mask colour are
  // keyed out as well.
  QImage image(width(), height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    cls_GDI gdi(painter);
    DrawScale(gdi);
    if (!units_.isEmpty()) {
      const TextSize size = measure(drawingFont_, units_);
      const PixelRect r = UnitsTextRect(layout_, unitMargin_, size.width, size.height);
      gdi.DrawTextInRect(r.left, r.top, r.right, r.bottom, units_, drawingFont_, colourOf(colourScaleText_),
                         Qt::AlignCenter);
    }
  }
  // Pixels drawn in the mask colour are made transparent here, after drawing.
  scaleImage_ = cls_GDI::KeyOutColour(std::move(image), colourOf(colourMask_));
}

void kvLevelMeter::DrawScale(cls_GDI &gdi) {
  const std::vector<ScaleTick> ticks = logScale_ ? LogScaleTicks(scale_) : LinearScaleTicks(scale_);
  for (const auto &tick : ticks) {
    DrawTick(gdi, tick);
  }
}

void kvLevelMeter::DrawTick(cls_GDI &gdi, const ScaleTick &tick) {
  const QColor tickColour = colourOf(colourScale_);
  if (tick.major) {
    const QString label =
        qs(FormatScaleValue(tick.value, scaleFormat_.toStdString(), logScale_, decimalSeparator()));
    const TextSize size = measure(drawingFont_, label);
    // The absolute value spaces the labels even when a negative length suppresses the tick lines.
    const int L = std::abs(majorTickLength_);
    const QColor textColour = colourOf(colourScaleText_);
    if (showScaleOn_ == ekv_scale_left || showScaleOn_ == ekv_scale_both) {
      const PixelRect r = ScaleLabelRectLeft(tick.y, size.width, size.height, L, layout_.scaleLeft);
      gdi.DrawTextInRect(r.left, r.top, r.right, r.bottom, label, drawingFont_, textColour, Qt::AlignCenter);
    }
    if (showScaleOn_ == ekv_scale_right || showScaleOn_ == ekv_scale_both) {
      const PixelRect r = ScaleLabelRectRight(tick.y, size.width, size.height, L, layout_.scaleRight);
      gdi.DrawTextInRect(r.left, r.top, r.right, r.bottom, label, drawingFont_, textColour, Qt::AlignCenter);
    }
    // Tick lines are drawn only for positive lengths, one segment per piece returned by
    // TickSegments.
    if (majorTickLength_ > 0) {
      for (const auto &s : TickSegments(tick.y, majorTickLength_, layout_.scaleLeft, layout_.columns)) {
        gdi.DrawLine(s.x1, s.y, s.x2, s.y, tickColour);
      }
    }
  } else if (minorTickLength_ > 0) {
    for (const auto &s : TickSegments(tick.y, minorTickLength_, layout_.scaleLeft, layout_.columns)) {
      gdi.DrawLine(s.x1, s.y, s.x2, s.y, tickColour);
    }
  }
}

// ---- Painting ---------------------------------------------------------------------

void kvLevelMeter::Paint() {
  // Hidden or mid-batch: nothing is rendered; paintEvent renders later if the size has changed
  // meanwhile.
  if (!shown_ || paintSuspended_) {
    return;
  }
  renderFrame();
  // Schedules a paintEvent, which copies the finished frame to the screen.
  QWidget::update();
}

void kvLevelMeter::renderFrame() {
  // A zero-size widget gets a null frame, and paintEvent then draws nothing.
  if (width() <= 0 || height() <= 0) {
    frame_ = QImage();
    return;
  }
  // The image is reallocated only when the size changes; otherwise it is reused and refilled.
  if (frame_.size() != size()) {
    frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  }
  const QColor background = colourOf(colourBackground_);
  frame_.fill(background);
  {
    QPainter painter(&frame_);
    cls_GDI gdi(painter);
    // Drawing order: columns, then the scale image over them, then the min/max labels on top.
    for (std::int32_t i = 1; i <= mLevelMeters.ItemCount(); ++i) {
      DrawMeter(gdi, *LevelMeter(i));
    }
    if (!scaleImage_.isNull()) {
      painter.drawImage(0, 0, scaleImage_);
    }
    if (minMaxVisible_) {
      DrawMinMaxDisplays(gdi);
    }
  }
  if (transparentBackground_) {
    // Filled pixels are opaque, so the key has full alpha. Every pixel equal to the background
    // colour becomes fully transparent, including any drawn in that colour by a column.
    const QRgb key = background.rgb() | 0xFF000000u;
    const int w = frame_.width();
    const int h = frame_.height();
    for (int y = 0; y < h; ++y) {
      auto *line = reinterpret_cast<QRgb *>(frame_.scanLine(y));
      for (int x = 0; x < w; ++x) {
        if (line[x] == key) {
          line[x] = 0;
        }
      }
    }
  }
  // Counts rendered frames, whether or not they reached the screen.
  ++framesPainted_;
}

void kvLevelMeter::DrawMeter(cls_GDI &gdi, const clsLevelMeter &column) {
  const PixelRect &r = column.Rect();
  if (r.empty()) {
    return;
  }
  gdi.FillGradientRect(r.left, r.top, r.right, r.bottom, colourOf(column.Colour_Background1()),
                       colourOf(column.Colour_Background2()), column.Gradient());
  for (std::int32_t j = 1; j <= column.NumLevelDisplays(); ++j) {
    DrawLevelDisplay(gdi, *column.LevelDisplay(j), r);
  }
  // Drawn after the displays, so the border stays on top of the bars.
  gdi.DrawRectOutline(r.left, r.top, r.right, r.bottom, colourOf(colourBorder_));
}

void kvLevelMeter::DrawLevelDisplay(cls_GDI &gdi, const clsLevelDisp &display, const PixelRect &column) {
  if (!display.Visible() || column.empty()) {
    return;
  }
  LevelDisplayInput in;
  in.peakLine = display.StyleValue() == clsLevelDisp::StyleKind::PeakLine;
  // Drawing from zero applies only on a linear scale.
  in.fromZero = display.DrawnFromZero() && !logScale_;
  in.level = display.Level();
  in.y = kv::ValueToY(scale_, in.level);
  // Row of the value 0, used when the bar is drawn from zero.
  in.y0 = kv::ValueToY(scale_, 0);
  in.alignment = display.Alignment();
  in.widthPercent = display.WidthPercent();
  in.widthPixels = static_cast<int>(display.WidthPixels());
  in.offsetPercent = display.OffsetPercent();
  in.offsetPixels = display.OffsetPixels();
  in.borderWidth = display.BorderWidth();
  in.showLevel = display.ShowLevel();
  QString text;
  QFont font;
  // Text is formatted and measured only when the level is shown and the style is not a peak line;
  // otherwise the text size stays at its default.
  if (in.showLevel && !in.peakLine) {
    font = cls_GDI::ToQFont(display.LevelFont());
    text = qs(formatNumberPattern(in.level, display.LevelFormat(), decimalSeparator()));
    const TextSize size = measure(font, text);
    in.textWidth = size.width;
    in.textHeight = size.height;
  }
  const LevelDisplayShape shape = LevelDisplayGeometry(column, in);
  const QColor border = colourOf(display.Colour_Border());
  // The pen is at least 1 pixel, so a peak line or flat bar stays visible with a border width of
  // 0.
  const int penWidth = std::max(1, display.BorderWidth());
  switch (shape.kind) {
  case LevelDisplayShape::Kind::PeakLine:
    gdi.DrawLine(shape.bar.left, shape.bar.top, shape.bar.right, shape.bar.top, border, penWidth);
    return;
  case LevelDisplayShape::Kind::Bar: {
    const PixelRect &b = shape.bar;
    const QColor c1 = colourOf(display.Colour_Level1());
    const QColor c2 = colourOf(display.Colour_Level2());
    if (display.FixedGradient()) {
      // The gradient covers fixedArea, but only the part inside fixedClip is painted.
      const PixelRect &clip = shape.fixedClip;
      gdi.painter().save();
      // QRect takes a width and height, so they are found from the edges.
      gdi.painter().setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
      gdi.FillGradientRect(shape.fixedArea.left, shape.fixedArea.top, shape.fixedArea.right,
                           shape.fixedArea.bottom, c1, c2, display.Gradient());
      // Restoring removes the clip, so later drawing is not limited to this bar.
      gdi.painter().restore();
    } else {
      gdi.FillGradientRect(b.left, b.top, b.right, b.bottom, c1, c2, display.Gradient());
    }
    if (display.BorderWidth() > 0) {
      gdi.DrawRectOutline(b.left, b.top, b.right, b.bottom, border, display.BorderWidth());
    }
    break;
  }
  case LevelDisplayShape::Kind::FlatBar:
    gdi.DrawLine(shape.bar.left, shape.bar.top, shape.bar.right, shape.bar.top, border, penWidth);
    break;
  case LevelDisplayShape::Kind::None:
    break;
  }
  if (shape.hasText) {
    gdi.DrawTextAt(shape.textBox.left, shape.textBox.top, text, font, colourOf(display.Colour_LevelText()));
  }
}

void kvLevelMeter::DrawMinMaxDisplays(cls_GDI &gdi) {
  std::vector<MinMaxLabel> labels;
  std::vector<QString> texts;
  const char point = decimalSeparator();
  for (std::int32_t k = 1; k <= MinMax_Count(); ++k) {
    const auto &label = minMax_[static_cast<std::size_t>(k - 1)];
    // Every label gets its position, visible or not.
    label->listPosition = k;
    if (!label->Visible()) {
      continue;
    }
    MinMaxLabel l;
    l.listPosition = k;
    l.level = label->Level();
    // The pointer row is kept between the top and bottom of the scale.
    l.y = ClampPointerRow(kv::ValueToY(scale_, l.level), layout_.top, layout_.bottom);
    const TextSize size = measure(cls_GDI::ToQFont(label->Font()), qs(label->DisplayText(point)));
    l.textWidth = size.width;
    l.textHeight = size.height;
    labels.push_back(l);
  }
  if (labels.empty()) {
    return;
  }
  MinMaxParams p;
  p.scaleTop = layout_.top;
  p.scaleBottom = layout_.bottom;
  p.scaleRight = layout_.scaleRight;
  p.clientHeight = height();
  p.margin = minMaxMargin_;
  p.minWidth = minMaxWidth_;
  p.minHeight = minMaxHeight_;
  p.pivot = minMaxPivot_;
  p.arrowScale = arrowScale_;
  // Fills in each entry's rect, which the loop below reads.
  LayoutMinMaxLabels(labels, p);

  for (std::size_t i = 0; i < labels.size(); ++i) {
    const MinMaxLabel &l = labels[i];
    // Hidden labels were skipped, so labels is shorter than minMax_; listPosition maps each entry
    // back to its label.
    clsMinMaxDisp &label = *minMax_[static_cast<std::size_t>(l.listPosition - 1)];
    // The placed rectangle and pointer row are stored on the label itself.
    label.rect = l.rect;
    label.pointerRow = l.y;
    const QColor background = colourOf(label.Colour_Background());
    const QColor border = colourOf(label.Colour_Border());
    const PixelRect &r = l.rect;
    // Passing the same colour twice gives a flat fill.
    gdi.FillGradientRect(r.left, r.top, r.right, r.bottom, background, background, ekvgd_Left);
    gdi.DrawRectOutline(r.left, r.top, r.right, r.bottom, border);
    // The text is inset 2 pixels from each side edge of the box.
    gdi.DrawTextInRect(r.left + 2, r.top, r.right - 2, r.bottom, qs(label.DisplayText(point)),
                       cls_GDI::ToQFont(label.Font()), colourOf(label.Colour_Text()),
                       horizontalAlignment(label.Alignment()) | Qt::AlignVCenter);
    const MinMaxLeader leader = MinMaxLeaderGeometry(labels, i, p);
    // The leader is either one arrow or a polyline, whichever MinMaxLeaderGeometry chose.
    if (leader.arrow) {
      gdi.DrawArrow(leader.arrowCentre.x, leader.arrowCentre.y, leader.arrowRadius, 1, border, background,
                    leader.arrowAngle);
    } else {
      for (std::size_t s = 1; s < leader.polyline.size(); ++s) {
        const PixelPos &a = leader.polyline[s - 1];
        const PixelPos &b = leader.polyline[s];
        gdi.DrawLine(a.x, a.y, b.x, b.y, border);
      }
    }
  }
}

// ---- Host events ----------------------------------------------------------------------

void kvLevelMeter::paintEvent(QPaintEvent *event) {
  // The widget was resized since the last frame, so a new frame is made here, unless hidden or
  // mid-batch.
  if (frame_.size() != size() && shown_ && !paintSuspended_) {
    renderFrame();
  }
  if (frame_.isNull()) {
    return;
  }
  QPainter painter(this);
  const QRect area = event->rect();
  // A transparent frame is blended over what lies behind; an opaque one is copied as it is.
  painter.setCompositionMode(transparentBackground_ ? QPainter::CompositionMode_SourceOver
                                                    : QPainter::CompositionMode_Source);
  // Only the exposed area is copied.
  painter.drawImage(area, frame_, area);
}

void kvLevelMeter::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The layout depends on the widget's height, so every resize lays out and repaints.
  LayoutMeters();
  Paint();
}

void kvLevelMeter::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Set before Paint, which otherwise returns without rendering.
  shown_ = true;
  LayoutMeters();
  Paint();
}

void kvLevelMeter::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // While hidden, Paint does nothing; showEvent lays out and repaints again.
  shown_ = false;
}

} // namespace kv

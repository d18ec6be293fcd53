/*
 * Tests the cls_GDI painting helper by drawing onto white RGB32 images through a QPainter and
 * reading the pixels back. Each drawing block is scoped so that the painter is destroyed before
 * any pixel is inspected. The tests cover where rectangle outlines and lines end, which corner or
 * edge each gradient direction gives the first colour (including a direction value outside the
 * named ones), colour keying into alpha, translation of packed and system colours, and a font spec
 * round trip through QFont.
 */
#include "controls/common/cls_GDI.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

namespace {

// Opaque white background, so any black or red pixel the helper draws is distinct from untouched
// ones.
QImage blank(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The red channel alone measures the gradient tests, because their first colour is pure red and
// their second is black.
int red(const QImage &img, int x, int y) {
  return qRed(img.pixel(x, y));
}

} // namespace

TEST(GdiHelper, OutlineAndLinesKeepTheExclusiveEdges) {
  QImage img = blank(20, 20);
  {
    // The painter lives only inside this block, so drawing has finished before the pixels are read
    // below.
    QPainter p(&img);
    kv::cls_GDI gdi(p);
    // The arguments act as left, top, right and bottom with the last two exclusive: the outline
    // covers x 2..9 and y 3..11, as the checks at (9, 11), (10, 11) and (9, 12) show.
    gdi.DrawRectOutline(2, 3, 10, 12, Qt::black);
    // The line from x 0 to x 8 colours x 0..7 only, so the end point is exclusive like the
    // rectangle's edges.
    gdi.DrawLine(0, 15, 8, 15, Qt::black);
  }
  EXPECT_EQ(img.pixel(2, 3), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(9, 11), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(10, 11), qRgb(255, 255, 255)); // right edge exclusive
  EXPECT_EQ(img.pixel(9, 12), qRgb(255, 255, 255));  // bottom edge exclusive
  EXPECT_EQ(img.pixel(5, 6), qRgb(255, 255, 255));   // interior untouched
  EXPECT_EQ(img.pixel(0, 15), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(7, 15), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(8, 15), qRgb(255, 255, 255)); // stops one short
}

TEST(GdiHelper, GradientsPutTheFirstColourWhereTheDirectionSays) {
  // c1 red, c2 black: the red channel is the weight of c1.
  struct Case {
    int direction;
    int x, y;   // where c1 is strongest
    int fx, fy; // where c2 is strongest
  };
  // The last row uses 42, which is none of the named directions; it is expected to place the
  // colours as the BottomRight row does.
  const Case cases[] = {
      {kv::ekvgd_Left, 0, 20, 99, 20},
      {kv::ekvgd_Right, 99, 20, 0, 20},
      {kv::ekvgd_Top, 50, 0, 50, 49},
      {kv::ekvgd_Bottom, 50, 49, 50, 0},
      {kv::ekvgd_TopLeft, 0, 0, 99, 49},
      {kv::ekvgd_BottomRight, 99, 49, 0, 0},
      {kv::ekvgd_BottomLeft, 0, 49, 99, 0},
      {kv::ekvgd_TopRight, 99, 0, 0, 49},
      {42, 99, 49, 0, 0},
  };
  for (const auto &c : cases) {
    QImage img = blank(100, 50);
    {
      QPainter p(&img);
      kv::cls_GDI(p).FillGradientRect(0, 0, 100, 50, QColor(255, 0, 0), QColor(0, 0, 0), c.direction);
    }
    // The bounds of 240 and 15 leave room for interpolation rounding at the extreme pixels, which
    // never reach exactly 255 or 0.
    EXPECT_GE(red(img, c.x, c.y), 240) << c.direction;
    EXPECT_LE(red(img, c.fx, c.fy), 15) << c.direction;
    // The other corners of a corner gradient hold the second colour.
    if (c.direction == kv::ekvgd_TopLeft) {
      EXPECT_LE(red(img, 99, 0), 15);
      EXPECT_LE(red(img, 0, 49), 15);
      // Along the diagonal both triangles agree: half way is about half.
      EXPECT_NEAR(red(img, 50, 25), 128, 12);
    }
  }
  // Equal colours must give an exact solid fill, with no rounding drift at either corner.
  QImage solid = blank(10, 10);
  {
    QPainter p(&solid);
    kv::cls_GDI(p).FillGradientRect(0, 0, 10, 10, QColor(1, 2, 3), QColor(1, 2, 3), kv::ekvgd_TopLeft);
  }
  EXPECT_EQ(solid.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(solid.pixel(9, 9), qRgb(1, 2, 3));
}

TEST(GdiHelper, ColourKeyAndSystemColours) {
  QImage img = blank(4, 1);
  img.setPixel(1, 0, qRgb(255, 255, 0));
  // KeyOutColour returns a separate image in which the key colour becomes fully transparent and
  // every other pixel stays fully opaque.
  const QImage keyed = kv::cls_GDI::KeyOutColour(img, QColor(255, 255, 0));
  EXPECT_EQ(qAlpha(keyed.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 255);
  // A packed kvRGB value maps straight to the same QColor, while the window system colour code
  // maps to the application palette's Base colour.
  EXPECT_EQ(kv::cls_GDI::TranslateColour(kv::kvRGB(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_EQ(kv::cls_GDI::TranslateColour(kv::kvSysColourWindow),
            QGuiApplication::palette().color(QPalette::Base));
  // Converting to QFont and back must reproduce every field of the spec, including all four flags.
  const kv::FontSpec spec{"Arial", 10, true, false, true, false};
  EXPECT_EQ(kv::cls_GDI::ToFontSpec(kv::cls_GDI::ToQFont(spec)), spec);
}

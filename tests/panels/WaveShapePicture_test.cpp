// The wave-shape picture as drawn: a few pixels per code (zero line, peak,
// flat top), at 100 % and at 200 %.
#include "app/panels/clsGenerator.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const QColor kAxis(208, 208, 191);
const QColor kTrace(28, 81, 128);
constexpr int kW = 200;
constexpr int kH = 100;

QImage picture(int code, double scale = 1.0) {
  QImage image(QSize(kW, kH) * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  QPainter p(&image);
  kv::clsGenerator::PaintWaveShape(p, QSize(kW, kH), code);
  return image;
}

int distance(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The trace passes through (or within a pixel of) the point: a pixel mostly
// covered by the 1.5-pixel line (white is 528 away, the axis colour 370).
bool traceNear(const QImage &image, double x, double y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint at(static_cast<int>(std::floor(x)) + dx, static_cast<int>(std::floor(y)) + dy);
      if (image.rect().contains(at) && distance(image.pixelColor(at), kTrace) < 200) {
        return true;
      }
    }
  }
  return false;
}

// x and y of step i (0 to 100) for a value v, in a 200 x 100 picture.
double stepX(int i) { return 10 + i / 100.0 * 180.0; }
double valueY(double v) { return 50 - 40 * v; }

TEST(WaveShapePicture, EachCodeDrawsItsCurveOverTheAxes) {
  struct Point {
    int step;
    double value;
  };
  struct Case {
    int code;
    std::vector<Point> on;  // the trace passes here
    std::vector<Point> off; // and not here
  };
  const Case cases[] = {
      // Sine: peak and trough, nothing flat at the peak.
      {0, {{25, 1}, {75, -1}, {50, 0}}, {{12, 1}, {38, 1}}},
      // Square: flat at +1, then at -1.
      {1, {{10, 1}, {40, 1}, {60, -1}, {90, -1}}, {{10, 0.5}, {25, 0}}},
      // Trapezoid with steep ramps: flat top from early on (the ramp is so
      // steep that only a point well before it is clear of the 1.5-pixel line).
      {2, {{10, 1}, {25, 1}, {38, 1}, {75, -1}}, {{3, 1}, {25, 0.5}}},
      {3, {{15, 1}, {25, 1}, {5, 0.4}}, {{8, 1}}},
      {4, {{20, 1}, {25, 1}, {5, 0.3}}, {{14, 1}}},
      // Triangle: reaches the peak only at a quarter cycle.
      {5, {{25, 1}, {12, 0.48}, {75, -1}}, {{20, 1}, {30, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const QImage image = picture(c.code);
    // The zero line at the middle, solid across the width.
    EXPECT_EQ(image.pixelColor(2, 50), kAxis);
    EXPECT_EQ(image.pixelColor(kW - 2, 50), kAxis);
    EXPECT_EQ(image.pixelColor(2, 49), QColor(Qt::white));
    for (const Point &p : c.on) {
      EXPECT_TRUE(traceNear(image, stepX(p.step), valueY(p.value))) << "step " << p.step << " value " << p.value;
    }
    for (const Point &p : c.off) {
      EXPECT_FALSE(traceNear(image, stepX(p.step), valueY(p.value))) << "step " << p.step << " value " << p.value;
    }
  }
}

TEST(WaveShapePicture, AnUnknownCodeShowsTheAxesOnly) {
  const QImage image = picture(6);
  EXPECT_EQ(image.pixelColor(2, 50), kAxis);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_GT(distance(image.pixelColor(x, y), kTrace), 200) << x << "," << y;
    }
  }
  // The tick at 90 degrees reaches 8 % of the height above and below the line.
  const int tickX = static_cast<int>(std::floor(10 + 0.25 * 180));
  EXPECT_EQ(image.pixelColor(tickX, 43), kAxis);
  EXPECT_EQ(image.pixelColor(tickX, 56), kAxis);
  EXPECT_EQ(image.pixelColor(tickX, 40), QColor(Qt::white));
}

TEST(WaveShapePicture, AxesStaySharpAtTwiceTheScale) {
  const QImage image = picture(0, 2.0);
  // The one-pixel zero line covers exactly two device rows.
  EXPECT_EQ(image.pixelColor(4, 100), kAxis);
  EXPECT_EQ(image.pixelColor(4, 101), kAxis);
  EXPECT_EQ(image.pixelColor(4, 99), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(4, 102), QColor(Qt::white));
  // The sine's peak, in device pixels.
  EXPECT_TRUE(traceNear(image, 2 * stepX(25), 2 * valueY(1)));
}

} // namespace

// A drawing surface that writes down what the engine asks of it. Text is 6
// units wide per character and 12 high.
#pragma once

#include "app/graphs/GraphSurface.h"

#include <string>
#include <vector>

namespace kvtest {

// One request made of the surface; a call fills only the fields its kind uses and leaves the rest
// zero or empty.
struct SurfaceCall {
  enum Kind { Clear, Pen, Line, Box, FilledBox, Polyline, Point, Text } kind = Clear;
  kv::GraphPen pen; // the pen in force
  // Lines and boxes keep both corners here; points and text use only x1 and y1.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<kv::GraphPoint> points;
  std::string text;

  SurfaceCall() = default;
  explicit SurfaceCall(Kind k) : kind(k) {}
};

class RecordingSurface : public kv::GraphSurface {
public:
  void Clear() override { add(SurfaceCall(SurfaceCall::Clear)); }
  void SetPen(const kv::GraphPen &pen) override {
    // pen_ is updated before add, so the Pen call itself already carries the new pen.
    pen_ = pen;
    add(SurfaceCall(SurfaceCall::Pen));
  }
  void DrawLine(double x1, double y1, double x2, double y2, kv::GraphBox box) override {
    // Any box style other than None and Outline is recorded as a filled box.
    SurfaceCall c(box == kv::GraphBox::None      ? SurfaceCall::Line
                  : box == kv::GraphBox::Outline ? SurfaceCall::Box
                                                 : SurfaceCall::FilledBox);
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    add(c);
  }
  void DrawPolyline(std::span<const kv::GraphPoint> points) override {
    SurfaceCall c(SurfaceCall::Polyline);
    c.points.assign(points.begin(), points.end());
    add(c);
  }
  void SetPoint(double x, double y) override {
    SurfaceCall c(SurfaceCall::Point);
    c.x1 = x;
    c.y1 = y;
    add(c);
  }
  // Width counts bytes, so "0.000" measures 30 and "-100 V " measures 42; height is 12 whatever
  // the text.
  double TextWidth(std::string_view text) override { return 6.0 * static_cast<double>(text.size()); }
  double TextHeight(std::string_view) override { return 12.0; }
  void PrintText(double x, double y, std::string_view text) override {
    SurfaceCall c(SurfaceCall::Text);
    c.x1 = x;
    c.y1 = y;
    c.text = std::string(text);
    add(c);
  }
  // Tests set ratio to 2 for a 200 % display.
  double PixelsPerUnit() const override { return ratio; }

  // The calls of one kind drawn in one colour.
  std::vector<SurfaceCall> of(SurfaceCall::Kind kind, kv::GraphColour colour) const {
    std::vector<SurfaceCall> out;
    for (const auto &c : calls) {
      if (c.kind == kind && c.pen.Color == colour) {
        out.push_back(c);
      }
    }
    return out;
  }
  // Every call of the kind whatever its pen, in the order made.
  std::vector<SurfaceCall> of(SurfaceCall::Kind kind) const {
    std::vector<SurfaceCall> out;
    for (const auto &c : calls) {
      if (c.kind == kind) {
        out.push_back(c);
      }
    }
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &c : calls) {
      if (c.kind == SurfaceCall::Text) {
        out.push_back(c.text);
      }
    }
    return out;
  }

  // Public so tests can read the calls in drawing order or clear them between paints.
  std::vector<SurfaceCall> calls;
  double ratio = 1.0;

private:
  // Stamps the pen in force at the time of the call, so a later SetPen doesn't change what earlier
  // calls record.
  void add(SurfaceCall c) {
    c.pen = pen_;
    calls.push_back(std::move(c));
  }
  kv::GraphPen pen_;
};

} // namespace kvtest

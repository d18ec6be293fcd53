// The kvLevelMtr page: meters as the measurements panel sets them up, and a
// logarithmic one, animated with plausible line readings.
#pragma once

#include <QWidget>

#include <array>

namespace kv {

class kvLevelMeter;

class LevelMeterPage : public QWidget {
  Q_OBJECT

public:
  explicit LevelMeterPage(QWidget *parent = nullptr);

public slots:
  void step();

private:
  // Minimum, reading and maximum of one meter, fed as the panel does.
  struct Reading {
    double min = 0;
    double value = 0;
    double max = 0;
    bool reset = true;
    void track(double v);
  };
  static void showReading(kvLevelMeter &meter, const Reading &r);

  std::array<kvLevelMeter *, 3> meters_{};
  std::array<Reading, 3> readings_{};
  int tick_ = 0;
};

} // namespace kv

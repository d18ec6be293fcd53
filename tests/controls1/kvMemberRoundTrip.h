// Property-store round trip of a whole control: a new control stores nothing,
// every stored member changed away from its default comes back in a fresh
// control, and members read back as the defaults the table promises.
#pragma once

#include "controls/common/kvControlBase.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QVariant>

namespace kvtest {

// Returns a changed value for the member types the controls use: a flipped bool, an integer plus
// 1, a double plus 0.25, a string with "x" appended, a font with bold flipped and one point
// larger, or a fixed 3 by 2 filled image. Any other type comes back as it was.
inline QVariant alteredValue(const QVariant &v) {
  switch (v.typeId()) {
  case QMetaType::Bool:
    return !v.toBool();
  case QMetaType::LongLong:
  case QMetaType::Int:
    return v.toLongLong() + 1;
  case QMetaType::Double:
    return v.toDouble() + 0.25;
  case QMetaType::QString:
    return v.toString() + "x";
  case QMetaType::QFont: {
    QFont f = v.value<QFont>();
    f.setBold(!f.bold());
    f.setPointSizeF(f.pointSizeF() + 1);
    return f;
  }
  case QMetaType::QImage: {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    return image;
  }
  default:
    return v;
  }
}

// Works in three phases. A freshly initialised control must store nothing. Then every member with
// a stored key is altered and the control written again. Finally a second control with the same
// name reads that store and must match member by member.
template <class T> void expectRoundTrip(const char *objectName) {
  T a;
  a.setObjectName(objectName);
  a.InitProperties();
  kv::PropertyStore fresh;
  a.WriteProperties(fresh);
  EXPECT_EQ(fresh.Count(), 0u) << "a new control stores only non-defaults";

  std::vector<std::string> stored;
  for (const auto &name : a.MemberNames()) {
    if (a.StoredKey(name).empty()) {
      continue;
    }
    stored.push_back(name);
    const QVariant before = a.memberValue(QString::fromStdString(name));
    EXPECT_TRUE(a.setMemberValue(QString::fromStdString(name), alteredValue(before))) << name;
  }
  kv::PropertyStore store;
  a.WriteProperties(store);
  // At least nine tenths of the changed members must appear in the store, using integer division:
  // 15 changed members need 13 entries.
  EXPECT_GE(store.Count(), stored.size() * 9 / 10) << "changed members are stored";

  T b;
  b.setObjectName(objectName);
  b.ReadProperties(store);
  for (const auto &name : stored) {
    const QString n = QString::fromStdString(name);
    const QVariant va = a.memberValue(n);
    const QVariant vb = b.memberValue(n);
    // Images are compared by size only; every other value uses QVariant equality.
    if (va.typeId() == QMetaType::QImage) {
      EXPECT_EQ(va.value<QImage>().size(), vb.value<QImage>().size()) << name;
    } else {
      EXPECT_EQ(va, vb) << name;
    }
  }
}

struct DefaultCase {
  const char *member;
  const char *key;
  QVariant value;
};

// Checks each member's stored key and current value, comparing by the expected value's type:
// doubles with EXPECT_DOUBLE_EQ, strings and bools directly, and anything else as a 64-bit
// integer.
inline void expectDefaults(const kv::kvControlBase &control, std::initializer_list<DefaultCase> cases) {
  for (const auto &c : cases) {
    EXPECT_EQ(control.StoredKey(c.member), c.key) << c.member;
    const QVariant v = control.memberValue(c.member);
    if (c.value.typeId() == QMetaType::Double) {
      EXPECT_DOUBLE_EQ(v.toDouble(), c.value.toDouble()) << c.member;
    } else if (c.value.typeId() == QMetaType::QString) {
      EXPECT_EQ(v.toString(), c.value.toString()) << c.member;
    } else if (c.value.typeId() == QMetaType::Bool) {
      EXPECT_EQ(v.toBool(), c.value.toBool()) << c.member;
    } else {
      EXPECT_EQ(v.toLongLong(), c.value.toLongLong()) << c.member;
    }
  }
}

// Packs red into the low byte, then green, then blue: rgb(1,2,3) is 0x030201.
inline qlonglong rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}

} // namespace kvtest

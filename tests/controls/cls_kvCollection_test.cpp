/*
 * Tests cls_kvCollection, a 1-based list of shared items in which each item's CollectionLink
 * records its position and its owning collection. The idsOf helper walks indices 1 to ItemCount
 * and checks every link against its slot, so an insert or remove that fails to renumber shows up
 * in any test. The tests cover position clamping on insert, unlinking on remove and clear, refusal
 * of null and foreign members, growth in blocks of 100, and change reports that flow only through
 * a parent.
 */
#include "controls/common/cls_kvCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Minimal item whose id shows the order of the members.
struct Member : kv::kvCollectionItem {
  explicit Member(int id) : id(id) {}
  int id;
};

std::vector<int> idsOf(const kv::cls_kvCollection &c) {
  std::vector<int> ids;
  // Indices are 1-based; the loop stops at ItemCount inclusive.
  for (int i = 1; i <= c.ItemCount(); ++i) {
    auto m = c.ItemAs<Member>(i);
    EXPECT_EQ(m->CollectionLink().ListIndex(), i);
    EXPECT_EQ(m->CollectionLink().LinkToParentCollection(), &c);
    ids.push_back(m->id);
  }
  return ids;
}

} // namespace

TEST(CollectionTest, AddInsertRemoveKeepPositionsCurrent) {
  kv::cls_kvCollection c;
  c.Add(std::make_shared<Member>(1));
  c.Add(std::make_shared<Member>(2));
  c.Insert(std::make_shared<Member>(3), 1);  // after the first
  // Trace: after the two Adds the order is [1, 2], inserting 3 at 1 gives [1, 3, 2], 4 at a
  // negative index gives [4, 1, 3, 2], and 5 at 99 gives [4, 1, 3, 2, 5].
  c.Insert(std::make_shared<Member>(4), -5); // negative counts as 0
  c.Insert(std::make_shared<Member>(5), 99); // past the end appends
  EXPECT_EQ(idsOf(c), (std::vector<int>{4, 1, 3, 2, 5}));

  // Slot 2 holds member 1. After removal, its link is cleared to no parent and index 0.
  auto removed = c.Item(2);
  EXPECT_TRUE(c.Remove(2));
  EXPECT_EQ(removed->CollectionLink().LinkToParentCollection(), nullptr);
  EXPECT_EQ(removed->CollectionLink().ListIndex(), 0);
  EXPECT_EQ(idsOf(c), (std::vector<int>{4, 3, 2, 5}));
  EXPECT_FALSE(c.Remove(0));
  // After the removal only four members remain, so index 5 is past the end, just as 0 is below the
  // start.
  EXPECT_FALSE(c.Remove(5));
  EXPECT_EQ(c.Item(0), nullptr);
  EXPECT_EQ(c.Item(5), nullptr);

  auto kept = c.Item(1);
  c.Clear();
  EXPECT_EQ(c.ItemCount(), 0);
  EXPECT_EQ(kept->CollectionLink().LinkToParentCollection(), nullptr);
}

TEST(CollectionTest, RefusesNullAndMembersOfAnotherCollection) {
  kv::cls_kvCollection a;
  kv::cls_kvCollection b;
  auto m = std::make_shared<Member>(1);
  EXPECT_TRUE(a.Add(m));
  // A member already linked to a is refused by b and is not added there.
  EXPECT_FALSE(b.Add(m));
  EXPECT_FALSE(a.Add(nullptr));
  EXPECT_EQ(b.ItemCount(), 0);
}

TEST(CollectionTest, GrowsInStepsOfOneHundred) {
  kv::cls_kvCollection c;
  c.Add(std::make_shared<Member>(0));
  // The first Add reserves 100 slots. The loop adds 100 more items, and the 101st pushes capacity
  // to 200.
  EXPECT_EQ(c.Capacity(), 100u);
  for (int i = 1; i < 101; ++i) {
    c.Add(std::make_shared<Member>(i));
  }
  EXPECT_EQ(c.Capacity(), 200u);
}

TEST(CollectionTest, MembersReportChangesThroughTheirParentOnly) {
  kv::cls_kvCollection c;
  std::vector<std::pair<int, std::string>> reports;
  c.MemberChanged = [&](kv::kvCollectionItem &m, std::string_view name) {
    reports.emplace_back(static_cast<Member &>(m).id, std::string(name));
  };
  auto m = std::make_shared<Member>(7);
  // ReportChange reaches MemberChanged only while the item has a parent, so of the three reports
  // only the middle one arrives.
  m->CollectionLink().ReportChange("Level"); // no parent yet: nothing
  c.Add(m);
  m->CollectionLink().ReportChange("Level");
  c.Remove(1);
  m->CollectionLink().ReportChange("Width");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (std::pair<int, std::string>{7, "Level"}));
}

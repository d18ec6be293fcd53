// Selecting a list entry from code: shown without the list's change action,
// or chosen as if the user had picked it.
#include "app/panels/PanelLists.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvListBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using kv::kvComboBox;

struct ListWithEntries {
  ListWithEntries() {
    for (const char *entry : {"One", "Two", "Three"}) {
      list.ListBoxCtrl()->Add(QString::fromLatin1(entry));
    }
    QObject::connect(&list, &kvComboBox::ListIndexChanged,
                     [this](int now, int before) { changes.emplace_back(now, before); });
  }
  kvComboBox list;
  std::vector<std::pair<int, int>> changes;
};

TEST(ListSelection, AShownEntryIsSelectedWithoutTheChangeEvent) {
  ListWithEntries l;
  kv::panellists::showListEntry(&l.list, 2);
  EXPECT_EQ(l.list.ListIndex(), 2);
  EXPECT_EQ(l.list.Text(), "Two");
  EXPECT_TRUE(l.changes.empty());
  // Once shown, the list runs its change event again.
  kv::panellists::chooseListEntry(&l.list, 3);
  EXPECT_EQ(l.changes, (std::vector<std::pair<int, int>>{{3, 2}}));
}

TEST(ListSelection, AChosenEntryRunsTheChangeEventOncePerChange) {
  ListWithEntries l;
  kv::panellists::chooseListEntry(&l.list, 1);
  kv::panellists::chooseListEntry(&l.list, 1);
  kv::panellists::chooseListEntry(&l.list, 3);
  EXPECT_EQ(l.list.Text(), "Three");
  EXPECT_EQ(l.changes, (std::vector<std::pair<int, int>>{{1, -1}, {3, 1}}));
}

// A code that names no entry leaves the selection; a list the user is working
// in (tag "F") is not changed under them; neither runs the change event.
TEST(ListSelection, SelectingByCodeShowsTheEntryQuietly) {
  ListWithEntries l;
  kv::panellists::selectCode(&l.list, 1);
  EXPECT_EQ(l.list.ListIndex(), 2);
  kv::panellists::selectCode(&l.list, 7);
  EXPECT_EQ(l.list.ListIndex(), 2);
  l.list.setTag("F");
  kv::panellists::selectCode(&l.list, 0);
  EXPECT_EQ(l.list.ListIndex(), 2);
  EXPECT_TRUE(l.changes.empty());
}

} // namespace

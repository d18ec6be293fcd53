// The file rules of the help folder: revision suffixes, titles, the document
// index and the topic index.
#include "app/help/HelpIndexFiles.h"

#include <gtest/gtest.h>

namespace {

using kv::RevisionSplit;

// The split happens only where the delimiter occurs exactly once; the base keeps the delimiter and
// the revision is everything after it.
TEST(HelpRevisions, ANameSplitsIntoBaseAndRevisionAtExactlyOneDelimiter) {
  struct Case {
    const char *name;
    const char *base;
    const char *revision;
  } cases[] = {
      {"User Manual(r10).pdf", "User Manual(r", "10).pdf"},
      {"Quick Start.pdf", "Quick Start.pdf", ""},
      {"A(r1)(r2).pdf", "A(r1)(r2).pdf", ""}, // three parts: no revision
      {"(r3).pdf", "(r", "3).pdf"},
      {"Notes(R2).pdf", "Notes(R2).pdf", ""}, // the delimiter is matched exactly
  };
  for (const auto &c : cases) {
    const RevisionSplit s = kv::SplitRevision(c.name, "(r");
    EXPECT_EQ(s.Base, c.base) << c.name;
    EXPECT_EQ(s.Revision, c.revision) << c.name;
  }
  // RevisionNumber reads the leading digits of the revision; with none it gives 0.
  EXPECT_EQ(kv::RevisionNumber("10).pdf"), 10);
  EXPECT_EQ(kv::RevisionNumber(").pdf"), 0);
}

TEST(HelpRevisions, TheHighestRevisionNumberIsKeptWhateverTheListingOrder) {
  // The entries are grouped by base, and each group keeps its highest revision; the results come
  // in the order in which each base first appears.
  const auto kept = kv::KeepNewestRevisions(
      {"B(r9).pdf", "A.pdf", "B(r10).pdf", "B(r2).pdf", "C(rx).pdf", "C(r0).pdf", "B(r10.5).pdf"}, "(r");
  ASSERT_EQ(kept.size(), 3u);
  // 10.5 is read as a decimal number and beats 10.
  EXPECT_EQ(kept[0].Base + kept[0].Revision, "B(r10.5).pdf");
  EXPECT_EQ(kept[1].Base + kept[1].Revision, "A.pdf");
  // Equal numbers: the first one listed stays.
  EXPECT_EQ(kept[2].Base + kept[2].Revision, "C(rx).pdf");
}

TEST(HelpTitles, TheTitleIsTheFileNameCutBeforeItsFirstParenthesis) {
  struct Case {
    const char *path;
    const char *title;
  } cases[] = {
      {"/opt/kv/Help/User Manual(r10).pdf", "User Manual"},
      {"/opt/kv/Help/Zeta Notes (r1).pdf", "Zeta Notes "},
      {"/opt/kv/Help/Quick Start.pdf", "Quick Start"},
      {"/opt/kv/Help/(Intro) Guide.pdf", "(Intro) Guide"},
      {"/opt/kv/He.lp/Readme", "Readme"},
      {"v1.2 Notes(r1).pdf", "v1.2 Notes"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::HelpTitleFromPath(c.path), c.title) << c.path;
  }
  EXPECT_EQ(kv::ReplaceExtension("/opt/kv/Help/User Manual(r10).pdf", ".csv"),
            "/opt/kv/Help/User Manual(r10).csv");
  // A name without an extension gets one appended; a dot in a folder does not count.
  EXPECT_EQ(kv::ReplaceExtension("/opt/k.v/Help/Readme", ".csv"), "/opt/k.v/Help/Readme.csv");
}

TEST(HelpCsv, QuotedFieldsMayHoldCommasAndQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(kv::SplitCsvLine("a,b,c"), (V{"a", "b", "c"}));
  // Blanks around a quoted field are dropped.
  EXPECT_EQ(kv::SplitCsvLine("\"a\", \"b, c\" ,d"), (V{"a", "b, c", "d"}));
  EXPECT_EQ(kv::SplitCsvLine("\"say \"\"hi\"\"\",x"), (V{"say \"hi\"", "x"}));
  // Unquoted fields keep their blanks.
  EXPECT_EQ(kv::SplitCsvLine(" a , b "), (V{" a ", " b "}));
  // An unclosed quote runs to the end of the line.
  EXPECT_EQ(kv::SplitCsvLine("\"open,field"), (V{"open,field"}));
  // Text after a closing quote joins the field.
  EXPECT_EQ(kv::SplitCsvLine("\"q\"tail,x"), (V{"qtail", "x"}));
  // An empty line is one empty field.
  EXPECT_EQ(kv::SplitCsvLine(""), (V{""}));
  EXPECT_EQ(kv::SplitCsvLine(",,"), (V{"", "", ""}));
}

const char *kIndex = "Base,Title,Group,Models\r\n"
                     "\"user manual\",\" KV-5220 User Manual \",Manuals,5220-5221\r\n"
                     "Odd Models,Odd,G,52x0-7-\r\n"
                     "Short\r\n"
                     "User Manual,Second match,Other,1\r\n";

TEST(HelpIndex, TheFirstLineMatchingTheTitleWins) {
  // The lowercase base "user manual" matches, so the base is compared without case, and the
  // title's padding is trimmed.
  const auto e = kv::FindDocIndexEntry(kIndex, "User Manual");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Title, "KV-5220 User Manual");
  EXPECT_EQ(e->Group, "Manuals");
  // "5220-5221" splits at dashes into numbers.
  EXPECT_EQ(e->DeviceModels, (std::vector<std::int32_t>{5220, 5221}));
  // A file title with a blank before its "(r" still finds its line.
  EXPECT_TRUE(kv::FindDocIndexEntry(kIndex, "User Manual ").has_value());
}

TEST(HelpIndex, MissingFieldsAndOddModelsLeaveEmptyValues) {
  const auto odd = kv::FindDocIndexEntry(kIndex, "odd models");
  ASSERT_TRUE(odd.has_value());
  // Each dash-separated part must be a whole number: "52x0" and the empty part after the last dash
  // give 0.
  EXPECT_EQ(odd->DeviceModels, (std::vector<std::int32_t>{0, 7, 0}));
  const auto shortLine = kv::FindDocIndexEntry(kIndex, "Short");
  ASSERT_TRUE(shortLine.has_value());
  EXPECT_EQ(shortLine->Title, "");
  EXPECT_EQ(shortLine->Group, "");
  EXPECT_TRUE(shortLine->DeviceModels.empty());
  EXPECT_FALSE(kv::FindDocIndexEntry(kIndex, "Base").has_value()); // the header is not an entry
  EXPECT_FALSE(kv::FindDocIndexEntry(kIndex, "Nothing").has_value());
  EXPECT_FALSE(kv::FindDocIndexEntry("", "User Manual").has_value());
}

TEST(HelpTopics, KeyNameAndLeadingPageNumber) {
  const auto topics = kv::ParseTopicIndex("Key,Name,Page\n"
                                          " intro ,Introduction,3,extra,fields\n"
                                          "two,fields\n"
                                          "\n"
                                          "cad,\"Cadences, ringing\",41 (table)\r\n"
                                          "none,No page,abc\n"
                                          "neg,Negative,-4\n"
                                          "huge,Huge,1e300");
  // The header, the two-field line and the blank line are dropped, which leaves 5 of the 8 lines.
  ASSERT_EQ(topics.size(), 5u);
  EXPECT_EQ(topics[0].Key, "intro");
  EXPECT_EQ(topics[0].Name, "Introduction");
  EXPECT_EQ(topics[0].Page, 3);
  EXPECT_EQ(topics[1].Name, "Cadences, ringing");
  // Only the leading number of the page field counts.
  EXPECT_EQ(topics[1].Page, 41);
  EXPECT_EQ(topics[2].Page, 0);
  // A negative page becomes 0.
  EXPECT_EQ(topics[3].Page, 0);
  // A page too large for an int is clamped to the int maximum.
  EXPECT_EQ(topics[4].Page, 2147483647);
}

TEST(HelpUrls, PageFragmentAndViewerTemplates) {
  EXPECT_EQ(kv::HelpDocumentUrl("/opt/kv/Help/A.pdf", 12), "file:///opt/kv/Help/A.pdf#page=12");
  // Page 0 adds no fragment.
  EXPECT_EQ(kv::HelpDocumentUrl("/opt/kv/Help/A.pdf", 0), "file:///opt/kv/Help/A.pdf");
  EXPECT_EQ(
      kv::ExpandViewerTemplate("view %FILE% -p %PAGE% (%URL%) %FILE%", "file:///x.pdf#page=2", 2, "/x.pdf"),
      "view /x.pdf -p 2 (file:///x.pdf#page=2) /x.pdf");
  // What is put in is never searched for markers again.
  EXPECT_EQ(kv::ExpandViewerTemplate("%FILE%|%URL%", "u%PAGE%", 7, "/a%URL%b"), "/a%URL%b|u%PAGE%");
  // An unknown marker is left as it is.
  EXPECT_EQ(kv::ExpandViewerTemplate("%PAG%", "u", 1, "f"), "%PAG%");
}

} // namespace

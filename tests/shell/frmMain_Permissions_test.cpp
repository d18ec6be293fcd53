// The Connection page explains serial devices the user may not open, and only then.
#include "support/MainWindowFixture.h"

#include "controls/controls2/kvComboBox.h"

namespace {

using kvtest::MainWindowFixture;

TEST(frmMainPortPermissions, DeniedDevicesAreExplainedWithGroupAndCommandAndTheNoteGoesWhenFixed) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  kv::kvLabel *label = w.findChild<kv::kvLabel *>("labPortPermissions");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label, w.labPortPermissions);
  EXPECT_FALSE(label->accessibleName().isEmpty());
  EXPECT_EQ(label->accessibleDescription(), "labPortPermissions");
  // No system ports in the fixture: nothing to explain.
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(label->Text().isEmpty());

  std::vector<kv::DeniedSerialDevice> denied{{"/dev/ttyUSB0", "dialout"}};
  f.world->setDeniedSerialScan([&] { return denied; });
  EXPECT_EQ(w.FillPortList(), 0);
  EXPECT_FALSE(label->isHidden());
  EXPECT_TRUE(label->Text().contains("/dev/ttyUSB0")) << label->Text().toStdString();
  EXPECT_TRUE(label->Text().contains("\"dialout\"")) << label->Text().toStdString();
  EXPECT_TRUE(label->Text().contains("sudo usermod -aG dialout $USER")) << label->Text().toStdString();
  EXPECT_EQ(w.cmbConnection->Text(), "(none available)");

  // The user fixed it (or unplugged the adapter): the next listing drops the note.
  denied.clear();
  w.FillPortList();
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(label->Text().isEmpty());
}

} // namespace

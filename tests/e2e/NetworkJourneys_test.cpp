// The program with its instrument on another bench: the simulated instrument
// behind a network serial server (ser2net, or a server of the test's own),
// mapped to "COM: 2" in the INI file as a user maps it, and saved as the port
// last used. The window connects and refreshes through the server, names the
// server where it names the port, and meets a server that drops the
// connection or stops answering as it meets an unplugged or silent instrument.
#include "e2e/CuttingRelay.h"
#include "e2e/UserBench.h"
#include "support/Ser2netBridge.h"

#include <fstream>
#include <memory>

namespace {

using kvtest::UserBench;

// The INI file of a user whose instrument is at `address`, connected to it last time.
void mapPortTwo(const std::string &iniPath, const std::string &address) {
  std::ofstream(iniPath, std::ios::binary) << "[Connection]\r\nPortName=COM: 2\r\n[Ports]\r\nCOM2=" << address
                                           << "\r\n";
}

QString listToolTip(UserBench &b, const QString &name) {
  const kv::kvListBox *list = b.w.cmbConnection->ListBoxCtrl();
  const int entry = list->FindItem(name);
  return entry > 0 ? list->Item(entry)->ToolTipText() : QString();
}

TEST(NetworkJourney, TheSavedServerConnectsIsNamedAndRefreshes) {
  std::unique_ptr<kvtest::Ser2netBridge> bridge;
  std::string address;
  UserBench b({}, [&](kvtest::MainWindowFixture &f) {
    bridge = std::make_unique<kvtest::Ser2netBridge>(f.sims.at(1)->slavePath());
    address = bridge->rfc2217Address();
    mapPortTwo(f.iniPath, address);
  });
  ASSERT_EQ(bridge->error(), "");
  ASSERT_TRUE(b.w.deviceInfo().Connected) << b.errorsText().toStdString();
  EXPECT_EQ(b.w.deviceInfo().PortName, "COM: 2");

  b.clickTab(6);
  ASSERT_TRUE(b.pageShown(6));
  // The name as the settings files know it, the server under it, and the
  // line settings the server confirmed.
  EXPECT_EQ(b.w.labConnectionStatus->Text().toStdString(),
            "Connected\n\nCOM: 2\n" + address + "\n115200,n,8,1\n\n");
  EXPECT_EQ(listToolTip(b, "COM: 2").toStdString(), address + " \u2014 network serial server, Telnet with RFC 2217");
  EXPECT_TRUE(b.w.deviceInfoLines().value(0).startsWith("KV-5220")) << b.w.deviceInfoLines().join("|").toStdString();

  b.clickTab(1);
  std::array<std::uint64_t, 4> painted{};
  for (std::size_t k = 0; k < 4; ++k) {
    painted[k] = b.w.lmMeasure[k]->FramesPainted();
  }
  b.runFor(1200);
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_GT(b.w.lmMeasure[k]->FramesPainted(), painted[k]) << "lmMeasure(" << k << ")";
  }
  b.type(b.w.txtSetting[0], "25");
  EXPECT_TRUE(b.waitForTranscript(1, ">21=25"));
  b.tick(5);
  EXPECT_EQ(b.w.txtSetting[0]->text(), "25.0");
  EXPECT_EQ(b.errorsText(), "");
  EXPECT_TRUE(b.f.boxes.shown.empty());
  EXPECT_TRUE(b.ticksOverBound().empty());
}

// As an unplugged adapter: the connection ends with one error naming the
// cause, the Connection page comes to the front, and Connect works once the
// server is back.
TEST(NetworkJourney, AServerThatDropsTheConnectionMidFrameEndsItAndConnectsOnceBack) {
  std::unique_ptr<kvtest::CuttingRelay> relay;
  UserBench b({}, [&](kvtest::MainWindowFixture &f) {
    relay = std::make_unique<kvtest::CuttingRelay>(f.sims.at(1)->slavePath());
    mapPortTwo(f.iniPath, relay->address());
  });
  ASSERT_TRUE(b.w.deviceInfo().Connected) << b.errorsText().toStdString();
  b.tick(2);
  ASSERT_FALSE(b.pageShown(6));

  relay->cutInNextFrame();
  ASSERT_TRUE(b.tickUntil([&] { return b.pageShown(6); }, 3000));
  EXPECT_TRUE(relay->hasCut());
  EXPECT_FALSE(b.w.deviceInfo().Connected);
  EXPECT_TRUE(b.w.labConnectionStatus->Text().startsWith("Not connected"));
  EXPECT_EQ(b.w.butConnection->Text(), "Connect");
  b.tick(2);
  const std::string errors = b.errorsText().toStdString();
  EXPECT_EQ(b.w.ErrorCount(), 1) << errors;
  EXPECT_NE(errors.find("10005, "), std::string::npos) << errors;
  EXPECT_NE(errors.find("connection closed by " + relay->address().substr(6) + "."), std::string::npos) << errors;
  EXPECT_EQ(errors.find("port is not open"), std::string::npos) << errors;
  EXPECT_TRUE(b.w.isVisible());

  b.click(b.w.butConnection);
  ASSERT_TRUE(b.w.deviceInfo().Connected) << b.errorsText().toStdString();
  EXPECT_EQ(relay->connections(), 2);
  b.tick(5);
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  const int errorCount = b.w.ErrorCount();
  b.tick(5);
  EXPECT_EQ(b.w.ErrorCount(), errorCount) << b.errorsText().toStdString();
  EXPECT_TRUE(b.ticksOverBound().empty());
}

// As a silent instrument: ser2net stopped with the connection up, so the
// frames go out and nothing comes back; the time-outs close the connection,
// and once ser2net runs again the user connects again.
TEST(NetworkJourney, AServerThatStopsAnsweringIsASilentInstrument) {
  std::unique_ptr<kvtest::Ser2netBridge> bridge;
  UserBench b({}, [&](kvtest::MainWindowFixture &f) {
    bridge = std::make_unique<kvtest::Ser2netBridge>(f.sims.at(1)->slavePath());
    mapPortTwo(f.iniPath, bridge->rawAddress());
  });
  ASSERT_EQ(bridge->error(), "");
  ASSERT_TRUE(b.w.deviceInfo().Connected) << b.errorsText().toStdString();
  b.tick(3);
  ASSERT_EQ(b.errorsText(), "");

  bridge->pause();
  b.tick(2);
  b.tick();
  EXPECT_FALSE(b.w.deviceInfo().Connected);
  EXPECT_TRUE(b.pageShown(6));
  const std::string errors = b.errorsText().toStdString();
  for (const char *text :
       {"34, Received no response to command.", "54, Too many command response timeouts.  Port has been closed."}) {
    EXPECT_NE(errors.find(text), std::string::npos) << "no '" << text << "' in:\n" << errors;
  }
  // Nothing reached the instrument; the window sent at most the four frames
  // whose time-outs close the connection, each waiting the silence limit.
  EXPECT_LE(b.longestTickMs(), kvtest::tickBoundMs(kv::ApiSystem::kTimeoutsToClose));

  bridge->resume();
  b.click(b.w.butConnection);
  if (!b.w.deviceInfo().Connected) {
    // ser2net may still be letting the old connection go: the user tries once more.
    b.tick();
    b.click(b.w.butConnection);
  }
  ASSERT_TRUE(b.w.deviceInfo().Connected) << b.errorsText().toStdString();
  b.tick(3);
  const int errorCount = b.w.ErrorCount();
  b.ticks.clear();
  b.tick(10);
  EXPECT_EQ(b.w.ErrorCount(), errorCount) << b.errorsText().toStdString();
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  EXPECT_TRUE(b.ticksOverBound().empty());
}

} // namespace

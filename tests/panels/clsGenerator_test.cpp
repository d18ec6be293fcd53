// The ringing generator panel on the simulated instrument: cadence transfers
// in chunks, Start and Stop, the sequencer ringing on the instrument's clock,
// the state display and its hint, the level mode, the editing rule of the
// boxes, the number forms, and the settings-file block.
#include "support/MainWindowFixture.h"
#include "support/ScopedLocale.h"

#include "app/cadence/CadenceLibrary.h"
#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/cadence/ui/frmCadenceEditor_Script.h"
#include "app/cadence/modApiSeqCompiler.h"
#include "app/panels/clsGenerator.h"
#include "app/registers/modApiRingGenerator.h"
#include "controls/controls2/kvListBox.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kvtest::MainWindowFixture;

const std::string kDoubleRinging =
    "#6(5,-1):>26=1:#6(9,700):>26=0:#6(9,600):>26=1:#6(9,700):>26=0:#6(9,4000):#6(6):";

int entryOf(kv::kvComboBox *box, const QString &text) { return box->ListBoxCtrl()->FindItem(text); }

// One SET 9 command as the instrument received it: replace or append, and the text.
struct Chunk {
  bool append = false;
  std::string text;
  friend bool operator==(const Chunk &, const Chunk &) = default;
};

std::string unescape(const std::string &escaped) {
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      out += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

std::vector<Chunk> sequencerChunks(const std::vector<std::string> &commands) {
  std::vector<Chunk> chunks;
  for (const std::string &c : commands) {
    if (c.rfind(">9='", 0) == 0) {
      chunks.push_back({false, unescape(c.substr(4))});
    } else if (c.rfind(">9+='", 0) == 0) {
      chunks.push_back({true, unescape(c.substr(5))});
    }
  }
  return chunks;
}

using kvtest::contains;

std::string sequencerText(kvsim::Simulator &sim) {
  std::string text;
  sim.inspect([&](const kvsim::Instrument &i) { text = i.sequencer().text(); });
  return text;
}

int generatorState(kvsim::Simulator &sim) {
  int state = -1;
  sim.inspect([&](const kvsim::Instrument &i) { state = i.generatorState(); });
  return state;
}

// A window on one simulated instrument whose clock the test moves, past the
// high-voltage supply's first second (a low supply would clip the default settings).
struct RingingWindow {
  RingingWindow() {
    kvsim::SimulatorOptions options;
    options.clock = &clock;
    sim = &f.addInstrument(1, options);
  }
  kv::frmMain &start() {
    kv::frmMain &w = f.start();
    w.show();
    EXPECT_NE(w.DeviceID(), 0);
    clock.advanceMs(2000);
    f.newCommands(1);
    return w;
  }
  kvsim::ManualSimClock clock;
  MainWindowFixture f;
  kvsim::Simulator *sim = nullptr;
};

TEST(GeneratorCadence, SelectingDoubleRingingTransfersItInOneChunkAndStartRingsIt) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  kvsim::Simulator &sim = *r.sim;
  // The connection transferred the selected "Continuous".
  EXPECT_EQ(sequencerText(sim), ">26=1:");

  const int entry = entryOf(w.cmbSettings[4], "Double Ringing");
  ASSERT_EQ(entry, 2);
  w.cmbSettings[4]->setListIndex(entry);
  const std::vector<std::string> sent = r.f.newCommands(1);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], "#10(0)");
  EXPECT_EQ(sent[1], ">26=0");
  EXPECT_EQ(sequencerChunks({sent[2]}), (std::vector<Chunk>{{false, kDoubleRinging}}));
  EXPECT_EQ(sent[3], "?9");
  EXPECT_EQ(sequencerText(sim), kDoubleRinging);
  EXPECT_TRUE(w.butRG[3]->isEnabled());
  EXPECT_TRUE(w.butRG[5]->isEnabled());
  EXPECT_TRUE(r.f.boxes.shown.empty());

  QTest::mouseClick(w.butRG[0], Qt::LeftButton);
  EXPECT_EQ(r.f.newCommands(1), (std::vector<std::string>{"#10(0)", ">26=0", "#10(2)"}));

  // The sequencer rings the cadence on the instrument's clock: on 700 ms, off
  // 600, on 700, off 4000, and round again.
  struct Moment {
    double atMs;
    int state;
  };
  double now = 0;
  for (const Moment m : {Moment{0, 1}, Moment{699, 1}, Moment{701, 0}, Moment{1299, 0}, Moment{1301, 1},
                         Moment{1999, 1}, Moment{2001, 0}, Moment{5999, 0}, Moment{6001, 1}, Moment{6699, 1},
                         Moment{6701, 0}}) {
    r.clock.advanceMs(m.atMs - now);
    now = m.atMs;
    EXPECT_EQ(generatorState(sim), m.state) << "at " << m.atMs << " ms";
  }

  QTest::mouseClick(w.butRG[1], Qt::LeftButton);
  EXPECT_EQ(r.f.newCommands(1), (std::vector<std::string>{"#10(0)", ">26=0"}));
  r.clock.advanceMs(1000);
  EXPECT_EQ(generatorState(sim), 0);
  // Starting again runs what was transferred, without sending it again.
  QTest::mouseClick(w.butRG[0], Qt::LeftButton);
  EXPECT_TRUE(sequencerChunks(r.f.newCommands(1)).empty());
  EXPECT_EQ(generatorState(sim), 1);
}

TEST(GeneratorCadence, ALongScriptGoesInChunksOf128) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  // Nine times 32 characters and one 12-character delay: 300 characters.
  std::string script;
  for (int i = 0; i < 9; ++i) {
    script += "ON 100 OFF 100 ";
  }
  script += "12345";
  const kv::CompileResult compiled = kv::CompileScript("Name Long\r\n" + script);
  ASSERT_TRUE(compiled.ok) << compiled.errorMsg;
  ASSERT_EQ(compiled.sequencerText.size(), 300u);

  QTest::mouseClick(w.butRG[2], Qt::LeftButton); // "New..."
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  editor->rtbEditor->setPlainText(QString::fromLatin1(("Name Long\n" + script).c_str()));
  r.f.newCommands(1);
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton); // "Apply"

  const std::vector<Chunk> chunks = sequencerChunks(r.f.newCommands(1));
  ASSERT_GE(chunks.size(), 3u);
  // The last transfer (the list's own change may have sent the same text first).
  const std::vector<Chunk> last(chunks.end() - 3, chunks.end());
  const std::string &text = compiled.sequencerText;
  EXPECT_EQ(last, (std::vector<Chunk>{{false, text.substr(0, 128)}, {true, text.substr(128, 128)},
                                      {true, text.substr(256)}}));
  EXPECT_EQ(last[2].text.size(), 44u);
  EXPECT_EQ(sequencerText(*r.sim), text);
  EXPECT_EQ(w.cmbSettings[4]->Text(), "Long");
  EXPECT_TRUE(r.f.boxes.shown.empty());
}

TEST(GeneratorCadence, ATransferThatDoesNotArriveWholeIsReportedWordForWord) {
  kvsim::ManualSimClock clock;
  MainWindowFixture f;
  kvsim::SimulatorOptions options;
  options.clock = &clock;
  options.instrument.sequencerCapacity = 50;
  f.addInstrument(1, options);
  kv::frmMain &w = f.start();
  ASSERT_NE(w.DeviceID(), 0);
  w.cmbSettings[4]->setListIndex(entryOf(w.cmbSettings[4], "Double Ringing"));
  // The warning comes once the instrument has said how much it holds.
  f.settle();
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  // The instrument kept "Continuous" (6 characters) and has room for 44 more.
  EXPECT_EQ(f.boxes.shown[0].text,
            "Unable to transfer the ringing cadence.  \r\n6 bytes sent, should be 80.  Space for 44 more characters.");
}

TEST(GeneratorState, TheLabelShowsRingingAndStoppingWithItsColoursAndAnnouncesChanges) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  QSignalSpy changes(&w.generator(), &kv::clsGenerator::GeneratorStateChange);
  w.cmbSettings[4]->setListIndex(entryOf(w.cmbSettings[4], "Double Ringing"));
  QTest::mouseClick(w.butRG[0], Qt::LeftButton);
  r.f.tick();
  kv::kvLabel *label = w.labState[1];
  EXPECT_EQ(label->Text(), "Active");
  EXPECT_EQ(label->Colour_Foreground(), kv::kvRGB(255, 255, 128));
  EXPECT_EQ(label->Colour_ForegroundHot(), kv::kvRGB(255, 255, 128));
  EXPECT_EQ(label->toolTip(), "Cadence Generator: Running,  Ring Generator: Active");
  ASSERT_EQ(changes.size(), 1);
  EXPECT_TRUE(changes[0][0].toBool());
  r.f.tick(3);
  EXPECT_EQ(changes.size(), 1); // announced once per change

  QTest::mouseClick(w.butRG[1], Qt::LeftButton);
  r.f.tick();
  EXPECT_TRUE(label->Text().startsWith("Off")) << label->Text().toStdString();
  EXPECT_EQ(label->toolTip(), "Cadence Generator: Stopped,  Ring Generator: Off");
  ASSERT_EQ(changes.size(), 2);
  EXPECT_FALSE(changes[1][0].toBool());
}

TEST(GeneratorState, AClippedGeneratorAddsClipInRed) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  // 100 V dc and 200 V peak ask for more than the supply's 250 V.
  ASSERT_EQ(kv::SetGeneratorSettings(r.f.api(), w.DeviceID(), 20, -100, 200, true), 0);
  QTest::mouseClick(w.butRG[0], Qt::LeftButton);
  r.f.tick();
  EXPECT_EQ(w.labState[1]->Text(), "Active - CLIP");
  EXPECT_EQ(w.labState[1]->Colour_Foreground(), kv::kvRGB(255, 160, 160));
  EXPECT_EQ(w.labState[1]->Colour_ForegroundHot(), kv::kvRGB(255, 160, 160));
}

TEST(GeneratorState, ASequencerErrorIsSpelledOutInTheHint) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  // A loop end without its loop stops the instrument's sequencer with an error.
  w.generator().LoadSequence(w.DeviceID(), ">26=1:#6(6):");
  w.generator().SetState(w.DeviceID(), true);
  r.clock.advanceMs(10);
  r.f.tick();
  kv::ApiSystem &api = r.f.api();
  std::int32_t state = 0;
  std::int32_t position = 0;
  ASSERT_EQ(kv::GetSequencerState(api, w.DeviceID(), state, position), 0);
  ASSERT_TRUE(state < 0 || state > 2) << state;
  std::int32_t number = 0;
  std::string message;
  ASSERT_EQ(kv::GetSequencerError(api, w.DeviceID(), number, message), 0);
  ASSERT_NE(number, 0);
  ASSERT_FALSE(message.empty());
  std::int32_t generator = 0;
  bool clip = false;
  bool lv = false;
  bool off = false;
  ASSERT_EQ(kv::GetGeneratorState(api, w.DeviceID(), generator, clip, lv, off), 0);
  const std::string generatorPart = generator == 1 ? "Active" : "Off";
  EXPECT_EQ(w.labState[1]->toolTip().toStdString(),
            "Cadence Generator: Error: #" + std::to_string(number) + " at position " + std::to_string(position) +
                " with message '" + message + "',  Ring Generator: " + generatorPart);
  EXPECT_TRUE(w.labState[1]->Text().startsWith("Error"));
}

TEST(GeneratorSettings, SwitchingTheLevelModeSendsNothingAndTheNextRefreshShowsTheOtherRegister) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  kv::ApiSystem &api = r.f.api();
  ASSERT_EQ(kv::SetGeneratorSettings(api, w.DeviceID(), 20, -48, 100, true), 0);
  r.f.tick(5);
  EXPECT_EQ(w.cmbSettings[1]->Text(), "RMS");
  EXPECT_EQ(w.txtSetting[1]->text(), "71"); // 100 V peak of a sine
  r.f.newCommands(1);

  w.cmbSettings[1]->setListIndex(2);
  EXPECT_EQ(w.cmbSettings[1]->Text(), "Peak");
  EXPECT_TRUE(r.f.newCommands(1).empty());
  r.f.tick(5);
  EXPECT_EQ(w.txtSetting[1]->text(), "100");
  r.f.newCommands(1);

  // Committing the box now writes the peak register.
  kv::SettingBox *level = w.txtSetting[1];
  level->selectAll();
  QTest::keyClicks(level, "90");
  QTest::keyClick(level, Qt::Key_Return);
  const std::vector<std::string> sent = r.f.newCommands(1);
  EXPECT_EQ(sent, (std::vector<std::string>{">21=20", ">22=-48", ">24=90"}));
  double f = 0, dc = 0, peak = 0, rms = 0;
  ASSERT_EQ(kv::GetGeneratorSettings(api, w.DeviceID(), f, dc, peak, rms), 0);
  EXPECT_DOUBLE_EQ(peak, 90);
}

TEST(GeneratorSettings, ABoxBeingEditedKeepsTheUsersTextThroughRefreshes) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  kv::SettingBox *frequency = w.txtSetting[0];
  frequency->selectAll();
  QTest::keyClicks(frequency, "33");
  EXPECT_EQ(frequency->Tag(), "F");
  ASSERT_EQ(kv::SetGeneratorSettings(r.f.api(), w.DeviceID(), 25, -48, 60, false), 0);
  r.f.tick(10);
  EXPECT_EQ(frequency->text(), "33");
  // The other boxes follow the instrument.
  EXPECT_EQ(w.txtSetting[2]->text(), "-48");
  EXPECT_DOUBLE_EQ(w.generator().GeneratorFreq(), 25);
  QTest::keyClick(frequency, Qt::Key_Return);
  EXPECT_TRUE(contains(r.f.newCommands(1), ">21=33"));
  r.f.tick(5);
  EXPECT_EQ(frequency->text(), "33.0");
}

TEST(GeneratorSettings, NumbersShowInTheirPatternsAndTheLocalesForm) {
  struct Case {
    const char *locale;
    const char *frequency;
    const char *dcOffset;
  };
  for (const Case c : {Case{"C", "25.0", "-48"}, Case{kvtest::kCommaLocale, "25,0", "-48"}}) {
    SCOPED_TRACE(c.locale);
    kvtest::ScopedLocale locale(c.locale);
    RingingWindow r;
    kv::frmMain &w = r.start();
    ASSERT_EQ(kv::SetGeneratorSettings(r.f.api(), w.DeviceID(), 25, -48.4, 60, false), 0);
    ASSERT_EQ(kv::SetPhaseSettings(r.f.api(), w.DeviceID(), 90.4, 179.6, 1), 0);
    r.f.tick(5);
    EXPECT_EQ(w.txtSetting[0]->text(), c.frequency);
    EXPECT_EQ(w.txtSetting[2]->text(), c.dcOffset);
    EXPECT_EQ(w.txtSetting[4]->text(), "90");
    EXPECT_EQ(w.txtSetting[3]->text(), "180");
    EXPECT_EQ(w.cmbSettings[3]->Text(), "At end phase setting");
  }
}

TEST(GeneratorSettings, AWaveShapeChosenSendsItAndDrawsItsPicture) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  r.f.tick(5);
  EXPECT_EQ(w.cmbSettings[2]->Text(), "Sine");
  EXPECT_EQ(w.generator().WaveShapeShown(), 0);
  r.f.newCommands(1);
  w.cmbSettings[2]->setListIndex(6);
  EXPECT_EQ(r.f.newCommands(1), (std::vector<std::string>{">23=5"}));
  EXPECT_EQ(w.generator().WaveShapeShown(), 5);
  w.cmbSettings[3]->setListIndex(3);
  EXPECT_EQ(r.f.newCommands(1), (std::vector<std::string>{">28=0", ">29=0", ">27=2"}));
}

TEST(GeneratorSettings, InitShowsPlaceholdersAndFillsTheLists) {
  MainWindowFixture f; // no instrument: nothing refreshes
  kv::frmMain &w = f.start();
  EXPECT_EQ(w.labState[1]->Text(), "n/a");
  for (int box : {0, 1, 2, 3, 4}) {
    EXPECT_EQ(w.txtSetting[static_cast<std::size_t>(box)]->text(), "n/a");
    EXPECT_EQ(w.txtSetting[static_cast<std::size_t>(box)]->maxLength(), 8);
  }
  const auto entries = [](kv::kvComboBox *box) {
    QStringList out;
    for (int i = 1; i <= box->ListBoxCtrl()->ItemCount(); ++i) {
      out << box->ListBoxCtrl()->Item(i)->Text();
    }
    return out;
  };
  EXPECT_EQ(entries(w.cmbSettings[1]), (QStringList{"RMS", "Peak"}));
  EXPECT_EQ(w.cmbSettings[1]->ListIndex(), 1);
  EXPECT_EQ(entries(w.cmbSettings[2]), (QStringList{"Sine", "Square", "Trapeziodal (25% ramp)", "Trapeziodal (50% ramp)",
                                                    "Trapeziodal (75% ramp)", "Triangle"}));
  EXPECT_EQ(entries(w.cmbSettings[3]),
            (QStringList{"Immediately", "At end phase setting", "At either 180 or 360 deg."}));
  EXPECT_EQ(entries(w.cmbSettings[4]), (QStringList{"Continuous", "Double Ringing", "Single Burst", "Single Ringing"}));
  EXPECT_EQ(w.cmbSettings[4]->ListIndex(), 1);
  EXPECT_FALSE(w.butRG[3]->isEnabled());
  EXPECT_FALSE(w.butRG[5]->isEnabled());
  EXPECT_DOUBLE_EQ(w.generator().GeneratorFreq(), 0);
}

TEST(GeneratorSettingsFile, TheBlockIsWrittenInOrderAndReadBackWithItsSends) {
  RingingWindow r;
  kv::frmMain &w = r.start();
  r.f.tick(5);
  kv::SettingsBlockOut out;
  w.generator().File_Save(out);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"Freq= 20", "DC=-48", "AC= 60", "StartPhase= 0", "EndPhase= 0",
                                                   "LevelMode= 1 ", "Waveshape= 1 ", "OffMode= 1 ",
                                                   "Cadence=Continuous"}));

  kv::SettingsBlockIn in;
  for (const char *line : {"freq= 25", "DC=-40", "AC= 70", "StartPhase= 90", "EndPhase= 180", "LevelMode= 2 ",
                           "WAVESHAPE= 6 ", "OffMode= 9 ", "Unknown=3", "Cadence=Single Ringing"}) {
    in.addLine(line);
  }
  r.f.newCommands(1);
  w.setUpdating(true);
  w.generator().File_Load(w.DeviceID(), in);
  w.setUpdating(false);
  EXPECT_EQ(w.txtSetting[0]->text(), "25.0");
  EXPECT_EQ(w.txtSetting[2]->text(), "-40");
  EXPECT_EQ(w.txtSetting[1]->text(), "70");
  EXPECT_EQ(w.txtSetting[4]->text(), "90");
  EXPECT_EQ(w.txtSetting[3]->text(), "180");
  EXPECT_EQ(w.cmbSettings[1]->Text(), "Peak");
  EXPECT_EQ(w.cmbSettings[2]->Text(), "Triangle");
  EXPECT_EQ(w.cmbSettings[3]->Text(), "Immediately"); // 9 is no entry: unchanged
  EXPECT_EQ(w.cmbSettings[4]->Text(), "Single Ringing");
  std::vector<std::string> sent = r.f.newCommands(1);
  for (std::string &c : sent) {
    if (c.rfind(">9=", 0) == 0) {
      c = ">9=...";
    }
  }
  // While the keys are read, the lists' own changes send the wave shape and
  // the cadence; then ringing stops and the settings go as loaded.
  EXPECT_EQ(sent, (std::vector<std::string>{">23=5", "#10(0)", ">26=0", ">9=...", "?9", "#10(0)", ">26=0", ">21=25",
                                            ">22=-40", ">24=70", ">28=90", ">29=180", ">27=0", ">23=5"}));
  EXPECT_EQ(sequencerText(*r.sim), kv::CompileScript("Loop\r\n  On 2000 Off 4000\r\nLoopEnd").sequencerText);

  // A cadence that does not exist leaves the selection, and the list shows it.
  kv::SettingsBlockIn missing;
  missing.addLine("Cadence=Nowhere");
  w.generator().File_Load(w.DeviceID(), missing);
  EXPECT_EQ(w.cmbSettings[4]->Text(), "Single Ringing");
  EXPECT_EQ(w.cmbSettings[4]->ListIndex(), entryOf(w.cmbSettings[4], "Single Ringing"));
}

} // namespace

namespace {

// Writes to the generator's settings registers (frequency, levels, shape,
// phases and turn-off mode), as the instrument received them.
std::vector<std::string> settingWrites(const std::vector<std::string> &commands) {
  std::vector<std::string> writes;
  for (const std::string &c : commands) {
    const int reg = c.size() > 1 && c[0] == '>' ? std::atoi(c.c_str() + 1) : 0;
    if (reg >= 21 && reg <= 29 && reg != 26) {
      writes.push_back(c);
    }
  }
  return writes;
}

} // namespace

// A settings file loaded before the first settings refresh: the boxes it does
// not fill still show "n/a" and the lists it does not set have no selection.
// Those were never read, so nothing of theirs goes to the instrument (not 0,
// not list code -2), and the groups they belong to wait for them.
TEST(GeneratorSettingsFile, ALoadBeforeTheFirstRefreshSendsOnlyWhatItSet) {
  struct Case {
    std::vector<const char *> lines;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {{"Freq= 25"}, {}},
      {{"Freq= 25", "DC=-40", "AC= 70"}, {">21=25", ">22=-40", ">25=70"}},
      {{"StartPhase= 90", "EndPhase= 180"}, {}},
      // The turn-off list's own change sends the phases as it is read, then the load sends them.
      {{"StartPhase= 90", "EndPhase= 180", "OffMode= 2 "},
       {">28=90", ">29=180", ">27=1", ">28=90", ">29=180", ">27=1"}},
      {{"EndPhase= 180", "OffMode= 2 "}, {}},
      // The list's own change sends the shape as it is read, then the load sends it.
      {{"Waveshape= 2 "}, {">23=1", ">23=1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lines));
    MainWindowFixture f;
    f.addInstrument(1);
    kv::frmMain &w = f.start();
    ASSERT_EQ(w.txtSetting[0]->text(), "n/a");
    f.newCommands(1);
    kv::SettingsBlockIn in;
    for (const char *line : c.lines) {
      in.addLine(line);
    }
    w.setUpdating(true);
    w.generator().File_Load(w.DeviceID(), in);
    w.setUpdating(false);
    const std::vector<std::string> sent = f.newCommands(1);
    EXPECT_TRUE(contains(sent, ">26=0")) << "the load stops ringing";
    EXPECT_EQ(settingWrites(sent), c.writes) << testing::PrintToString(sent);
    // A save then leaves out what was never read.
    kv::SettingsBlockOut out;
    w.generator().File_Save(out);
    for (const std::string &line : out.lines()) {
      EXPECT_EQ(line.find("n/a"), std::string::npos) << line;
    }
    const bool frequencyKnown = c.lines.front() == std::string("Freq= 25");
    EXPECT_EQ(std::count_if(out.lines().begin(), out.lines().end(),
                            [](const std::string &line) { return line.rfind("Freq=", 0) == 0; }),
              frequencyKnown ? 1 : 0);
  }
}

#include "app/transport/modCommTransport.h"
#include "app/transport/posix/PosixSerial.h"
#include "support/DescriptorBytes.h"
#include "transport/TransportWorld.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace {

// One pseudo-terminal; the test plays the instrument on the master side.
struct Pty {
  int master = -1;
  std::string slavePath;
  Pty() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      slavePath = name;
      ::close(slave);
      ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
  }
  ~Pty() { closeMaster(); }
  void closeMaster() {
    if (master >= 0) {
      ::close(master);
      master = -1;
    }
  }
  std::string readAll(int timeoutMs = 2000) const { return kvtest::readUntilQuiet(master, timeoutMs, 50); }
};

using World = kvtest::TransportWorld;

TEST(CommTransport, OpensWritesAndReadsOverAPseudoTerminal) {
  Pty pty;
  ASSERT_FALSE(pty.slavePath.empty());
  World w;
  w.ports.setOverride(3, pty.slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 3"), 0);

  bool isOpen = false;
  std::string name, settings;
  w.transport.GetPortInfo(1, isOpen, name, settings);
  EXPECT_TRUE(isOpen);
  EXPECT_EQ(name, "COM: 3");
  EXPECT_EQ(settings, "115200,n,8,1");

  // Raw mode: CR and LF pass untranslated in both directions.
  ASSERT_EQ(w.transport.WriteText(1, ">1?\r\n\x7f"), 0);
  EXPECT_EQ(pty.readAll(), ">1?\r\n\x7f");

  ASSERT_EQ(::write(pty.master, "$A\r\x00\xff", 5), 5);
  ASSERT_TRUE(w.transport.WaitReadable(1, 2000));
  std::uint8_t buf[16] = {};
  std::int32_t count = 0;
  ASSERT_EQ(w.transport.ReadBytes(1, 10, 3, count, buf), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf + 3), 5), std::string("$A\r\x00\xff", 5));

  // Nothing waiting, or no room: count 0 and success.
  EXPECT_EQ(w.transport.ReadBytes(1, 10, 0, count, buf), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(::write(pty.master, "x", 1), 1);
  EXPECT_EQ(w.transport.ReadBytes(1, 0, 0, count, buf), 0);
  EXPECT_EQ(count, 0);

  w.transport.ClosePort(1);
  w.transport.GetPortInfo(1, isOpen, name, settings);
  EXPECT_FALSE(isOpen);
  EXPECT_EQ(name, "");
  EXPECT_EQ(settings, "");
}

TEST(CommTransport, PortNamesAreCheckedAsTheUserTypesThem) {
  Pty pty;
  World w;
  w.ports.setOverride(3, pty.slavePath);
  struct Case {
    const char *name;
    std::int32_t result;
    const char *detail;
  };
  const Case cases[] = {
      {"com: 3", 0, ""},
      {"COM: 3 x", 0, ""},
      {"COM:3", 1001, "Not enough fields in specified port name:  COM:3"},
      {"", 1001, "Not enough fields in specified port name:  "},
      {"LPT: 1", 1001, "Unknown port name specified:  LPT:"},
      {"lpt: 1", 1001, "Unknown port name specified:  LPT:"},
      // Every blank separates: doubled, leading and trailing blanks leave empty pieces.
      {"COM:  3", 10000 + ENODEV, "Port access error:  No device is mapped to port number 0."},
      {"COM: ", 10000 + ENODEV, "Port access error:  No device is mapped to port number 0."},
      {" COM: 3", 1001, "Unknown port name specified:  "},
      {"COM:\t3", 1001, "Not enough fields in specified port name:  COM:\t3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w.transport.OpenPort(2, c.name), c.result);
    if (c.result == 0) {
      EXPECT_EQ(w.transport.record(2)->PortNumber, 3);
      w.transport.ClosePort(2);
    } else {
      EXPECT_EQ(w.nextError(2), std::make_pair(c.result, std::string(c.detail)));
    }
  }
}

TEST(CommTransport, OpenFailuresNameTheirCause) {
  World w;
  w.ports.setOverride(4, "/nonexistent/ttyKV");
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 4"), 10000 + ENOENT);
  auto [code, detail] = w.nextError(1);
  EXPECT_EQ(code, 10000 + ENOENT);
  EXPECT_EQ(detail.rfind("Port access error:  No such device (/nonexistent/ttyKV)", 0), 0u) << detail;
  EXPECT_FALSE(w.transport.record(1)->IsOpen);

  // A plain file is not a serial port.
  char path[] = "/tmp/kvNotATtyXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  w.ports.setOverride(5, path);
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 5"), 10000 + ENOTTY);
  ::unlink(path);

  // The permission text tells the user which group grants access.
  EXPECT_NE(kv::describePortError(EACCES, "/dev/null").find("group"), std::string::npos);
}

TEST(CommTransport, APortIsHeldExclusively) {
  Pty pty;
  World w;
  w.ports.setOverride(1, pty.slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  EXPECT_EQ(w.transport.OpenPort(2, "COM: 1"), 10000 + EBUSY);
  // Another program (another open file) is kept off too.
  EXPECT_EQ(kv::openSerialDevice(pty.slavePath), -1);
  EXPECT_EQ(errno, EBUSY);
  w.transport.ClosePort(1);
  const int fd = kv::openSerialDevice(pty.slavePath);
  EXPECT_GE(fd, 0);
  ::close(fd);
}

TEST(CommTransport, ListingSkipsTheConnectedAndMissingPorts) {
  Pty a, b;
  World w;
  w.ports.setOverride(1, a.slavePath);
  w.ports.setOverride(2, "/nonexistent/ttyKV");
  w.ports.setOverride(7, b.slavePath);
  std::vector<std::string> names;
  EXPECT_EQ(w.transport.EnumeratePorts(names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"COM: 1", "COM: 7"}));

  ASSERT_EQ(w.transport.OpenPort(1, "COM: 7"), 0);
  EXPECT_EQ(w.transport.EnumeratePorts(names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"COM: 1"}));
}

TEST(CommTransport, ADeviceBorrowsTheLowestNumberThatCannotBeOpened) {
  Pty a;
  World w;
  // The user's own mapping: port 1 opens (taken), port 2 cannot be opened now (free for this run).
  w.ports.setIniLookup([&](const std::string &, const std::string &key) {
    return key == "COM1" ? a.slavePath : key == "COM2" ? std::string("/nonexistent/ttyKV") : std::string();
  });
  EXPECT_EQ(w.transport.BorrowPortNumber("/dev/pts/simulated"), 2);
  EXPECT_EQ(w.ports.devicePath(2), "/dev/pts/simulated");
  // A device keeps the number it already has, and a lent number is not lent twice.
  EXPECT_EQ(w.transport.BorrowPortNumber("/dev/pts/simulated"), 2);
  EXPECT_EQ(w.transport.BorrowPortNumber(a.slavePath), 1);
  EXPECT_EQ(w.transport.BorrowPortNumber("/dev/pts/another"), 3);
}

TEST(CommTransport, APortThatVanishesGivesAPortErrorNotAHang) {
  auto pty = std::make_unique<Pty>();
  World w;
  w.ports.setOverride(1, pty->slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  pty->closeMaster();
  EXPECT_TRUE(w.transport.WaitReadable(1, 5000));
  std::uint8_t buf[8];
  std::int32_t count = 0;
  const std::int32_t r = w.transport.ReadBytes(1, 8, 0, count, buf);
  EXPECT_EQ(r, 10000 + EIO);
  EXPECT_EQ(count, 0);
  auto [code, detail] = w.nextError(1);
  EXPECT_EQ(code, 10000 + EIO);
  EXPECT_EQ(detail.rfind("Receiving from port access error:  Input/output error", 0), 0u) << detail;
  // A device that hung up does not come back on this descriptor: the port is
  // closed, so the link reads as lost and later writes fail at once.
  bool isOpen = true;
  std::string name, settings;
  w.transport.GetPortInfo(1, isOpen, name, settings);
  EXPECT_FALSE(isOpen);
  EXPECT_NE(w.transport.WriteText(1, "hello"), 0);
}

TEST(CommTransport, TheLinkCheckLeavesWaitingBytesAndClosesAHungUpPort) {
  auto pty = std::make_unique<Pty>();
  World w;
  w.ports.setOverride(1, pty->slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  ASSERT_EQ(::write(pty->master, "ab", 2), 2);
  ASSERT_TRUE(w.transport.WaitReadable(1, 2000));
  EXPECT_TRUE(w.transport.CheckLink(1));
  std::uint8_t buf[8];
  std::int32_t count = 0;
  ASSERT_EQ(w.transport.ReadBytes(1, 8, 0, count, buf), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), static_cast<std::size_t>(count)), "ab");
  EXPECT_EQ(w.nextError(1).first, 0);

  pty->closeMaster();
  EXPECT_FALSE(w.transport.CheckLink(1));
  EXPECT_TRUE(w.transport.PortGone(1));
  auto [code, detail] = w.nextError(1);
  EXPECT_EQ(code, 10000 + EIO);
  EXPECT_EQ(detail.rfind("Receiving from port access error:  Input/output error", 0), 0u) << detail;
  // Asked again, the closed port is simply not open: nothing more is queued.
  EXPECT_FALSE(w.transport.CheckLink(1));
  EXPECT_EQ(w.nextError(1).first, 0);
}

TEST(CommTransport, OpenAndCloseAreLogged) {
  Pty pty;
  World w;
  w.ports.setOverride(1, pty.slavePath);
  ASSERT_EQ(w.transport.OpenPort(9, "COM: 1"), 0);
  w.transport.ClosePort(9);
  std::string text;
  std::int32_t kind = 0;
  kv::RgbColour colour;
  ASSERT_TRUE(w.log.FormatCommLogEntry(text, kind, colour));
  EXPECT_NE(text.find("    Comm: (8) Attempt to open port:  ID=9, Name=COM: 1"), std::string::npos) << text;
  ASSERT_TRUE(w.log.FormatCommLogEntry(text, kind, colour));
  EXPECT_NE(text.find("Close port:  ID=9"), std::string::npos) << text;
}

// A port in the state a shell or another program leaves it: line editing,
// echo, hang-up on close, 9600 bit/s.
void makeCooked(int master) {
  termios tio{};
  ASSERT_EQ(::tcgetattr(master, &tio), 0);
  tio.c_lflag |= ICANON | ECHO | ISIG;
  tio.c_oflag |= OPOST | ONLCR;
  tio.c_cflag |= HUPCL;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  ASSERT_EQ(::tcsetattr(master, TCSANOW, &tio), 0);
}

struct Settings {
  bool canonical, echo, hangUp;
  speed_t speed;
  bool operator==(const Settings &) const = default;
};

// The settings of the slave side, as the master sees them.
Settings settingsOf(int master) {
  termios tio{};
  EXPECT_EQ(::tcgetattr(master, &tio), 0);
  return {(tio.c_lflag & ICANON) != 0, (tio.c_lflag & ECHO) != 0, (tio.c_cflag & HUPCL) != 0,
          ::cfgetospeed(&tio)};
}

TEST(CommTransport, ClosingPutsBackTheSettingsThePortHadBefore) {
  Pty pty;
  makeCooked(pty.master);
  const Settings before = settingsOf(pty.master);
  ASSERT_EQ(before, (Settings{true, true, true, B9600}));
  World w;
  w.ports.setOverride(1, pty.slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  EXPECT_EQ(settingsOf(pty.master), (Settings{false, false, false, B115200}));
  w.transport.ClosePort(1);
  EXPECT_EQ(settingsOf(pty.master), before);

  // The same when the connection object goes away with the port open.
  {
    World owner;
    owner.ports.setOverride(1, pty.slavePath);
    ASSERT_EQ(owner.transport.OpenPort(1, "COM: 1"), 0);
  }
  EXPECT_EQ(settingsOf(pty.master), before);
}

TEST(CommTransport, ListingProbesWithoutChangingAPort) {
  Pty pty;
  makeCooked(pty.master);
  const Settings before = settingsOf(pty.master);
  World w;
  w.ports.setOverride(4, pty.slavePath);
  std::vector<std::string> names;
  EXPECT_EQ(w.transport.EnumeratePorts(names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"COM: 4"});
  EXPECT_EQ(settingsOf(pty.master), before);
  EXPECT_TRUE(kv::probeSerialDevice(pty.slavePath));
  EXPECT_EQ(settingsOf(pty.master), before);
}

// In a child process that makes the pseudo-terminal its controlling terminal
// (as a shell's terminal is), opening it as a port is refused: the frames
// would land on the user's screen.
TEST(CommTransport, TheTerminalTheProgramRunsInIsNoPort) {
  Pty pty;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const int ctty = ::open(pty.slavePath.c_str(), O_RDWR); // becomes the controlling terminal
    std::string text = ctty < 0 ? "no controlling terminal" : "";
    for (const std::string &path : {pty.slavePath, std::string("/dev/tty")}) {
      std::string why;
      const int fd = kv::openSerialDevice(path, nullptr, &why);
      text += (fd < 0 ? std::to_string(errno) : std::string("opened")) + "|" + why + "\n";
      text += std::string(kv::probeSerialDevice(path) ? "listed" : "not listed") + "\n";
    }
    const ssize_t ignored = ::write(report[1], text.data(), text.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buf[512];
  ssize_t n = 0;
  while ((n = ::read(report[0], buf, sizeof buf)) > 0) {
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(text,
            std::to_string(EBUSY) + "|" + pty.slavePath +
                " is the terminal this program runs in, not a serial port for the instrument.\n"
                "not listed\n" +
                std::to_string(EBUSY) +
                "|/dev/tty is the terminal this program runs in, not a serial port for the instrument.\n"
                "not listed\n");
}

// The interrupt descriptor (a command-line tool's Ctrl-C): while it is
// readable every wait ends and every read and write fails at once.
TEST(CommTransport, AnInterruptEndsEveryWaitOnThePort) {
  Pty pty;
  World w;
  w.ports.setOverride(1, pty.slavePath);
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  int interrupt[2];
  ASSERT_EQ(::pipe(interrupt), 0);
  w.transport.setInterruptDescriptor(interrupt[0]);
  EXPECT_EQ(w.transport.WriteText(1, "?1\r"), 0); // nothing pending: as before

  // Nothing arrives on the port; the interrupt comes while the wait sleeps.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(interrupt[1], "x", 1), 1);
  });
  EXPECT_TRUE(w.transport.WaitReadable(1, 60000));
  later.join();
  std::uint8_t buf[8];
  std::int32_t count = 9;
  EXPECT_EQ(w.transport.ReadBytes(1, 8, 0, count, buf), 10000 + EINTR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(w.nextError(1),
            std::make_pair(10000 + EINTR, "Receiving from port access error:  Interrupted (" + pty.slavePath +
                                              "): the wait for the serial port was cancelled."));
  EXPECT_EQ(w.transport.WriteText(1, "?2\r"), 10000 + EINTR);
  EXPECT_EQ(w.nextError(1).second.rfind("Sending to port access error:  Interrupted", 0), 0u);

  // Once the owner has taken the interrupt, the port works again.
  char taken = 0;
  ASSERT_EQ(::read(interrupt[0], &taken, 1), 1);
  EXPECT_EQ(w.transport.WriteText(1, "?3\r"), 0);
  EXPECT_EQ(pty.readAll(), "?1\r?3\r");
  ::close(interrupt[0]);
  ::close(interrupt[1]);
}

} // namespace

#include "sim/SimOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kvsim {
namespace {

// A finite number: "nan" and "inf", which strtod takes, pass every range check
// (a NaN compares false with both bounds) and are no setting of an instrument.
bool toDouble(const std::string &text, double &out) {
  // Without this check, strtod on an empty string converts nothing and leaves end at the
  // terminator, so the end check below would pass and return 0.
  if (text.empty())
    return false;
  char *end = nullptr;
  // errno is cleared first because strtod sets it only on failure (ERANGE for "1e999") and leaves
  // it untouched on success.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // The whole string must be consumed, so "12abc" stops at 'a' and is refused. strtod skips
  // leading spaces, so " 5" is accepted, but a trailing space in "5 " is refused.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Accepts a value only when it equals its int truncation: "3", "3.0" and "3e2" give 3, 3 and 300,
// while "2.5" is refused.
bool toInt(const std::string &text, int &out) {
  double d = 0;
  if (!toDouble(text, d) || d != static_cast<int>(d))
    return false;
  out = static_cast<int>(d);
  return true;
}

// getline yields a part at every separator, so "a,,b" gives three parts with an empty middle one.
// A trailing separator adds no empty part ("a," gives one), and an empty text gives no parts at
// all.
std::vector<std::string> split(const std::string &text, char sep) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, sep))
    parts.push_back(item);
  return parts;
}

} // namespace

bool parseProgramOptions(const std::vector<std::string> &args, ProgramOptions &out, std::string &error) {
  auto &sim = out.sim;
  auto &inst = sim.instrument;
  auto &faults = sim.faults;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    // Only an argument starting with "--" is split, at its first '='. "--delay=50" gives name
    // "--delay" and value "50", and "--garbage=a=b" keeps "a=b" as the value. "-h=1" keeps its
    // whole text as the name, so it reaches the unknown-option branch.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    // Uses the inline value when one was given, even an empty one as in "--name=". Otherwise it
    // consumes the next argument by advancing i, so the outer loop resumes after it.
    auto need = [&](std::string &v) {
      if (hasValue) {
        v = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "Option " + name + " needs a value.";
        return false;
      }
      v = args[++i];
      return true;
    };
    // Always returns false, so a failing branch can write "return bad(...)" and stop the walk with
    // the message already set.
    auto bad = [&](const std::string &v, const std::string &what) {
      error = "Option " + name + ": '" + v + "' is not " + what + ".";
      return false;
    };
    // Shared by number and whole, and declared afresh for each argument, so it never carries the
    // previous option's value.
    std::string v;
    auto number = [&](double &d, double lo, double hi) {
      if (!need(v))
        return false;
      if (!toDouble(v, d) || d < lo || d > hi)
        return bad(v, "a number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return true;
    };
    auto whole = [&](int &n, int lo, int hi) {
      if (!need(v))
        return false;
      // "--delay 1.5" is refused as not whole, and "--delay 600001" as out of range; both messages
      // give the same bounds.
      if (!toInt(v, n) || n < lo || n > hi)
        return bad(v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return true;
    };
    // Used only by --run-for, so runForSeconds is written only after its value has passed the
    // range check.
    double d = 0;
    // Flag options take no value, and an inline "=value" on them is ignored. Setting help or
    // version does not end the walk, so a later bad option still makes the call fail.
    if (name == "-h" || name == "--help") {
      out.help = true;
    } else if (name == "--version") {
      out.version = true;
    } else if (name == "--off-hook") {
      inst.startOffHook = true;
    } else if (name == "--hook-schedule") {
      if (!need(v))
        return false;
      // Each comma-separated item is MS:state, where MS is a non-negative whole number.
      // "2000:off,6000:on" appends {2000, true} then {6000, false}. The split is at the first
      // colon, so "1:on:x" has the state "on:x" and is refused. Events are appended in the given
      // order; Simulator::start sorts them by time.
      for (const auto &item : split(v, ',')) {
        const auto colon = item.find(':');
        int ms = 0;
        if (colon == std::string::npos || !toInt(item.substr(0, colon), ms) || ms < 0)
          return bad(item, "MS:off or MS:on");
        const std::string state = item.substr(colon + 1);
        if (state != "off" && state != "on")
          return bad(item, "MS:off or MS:on");
        sim.hookSchedule.push_back(HookEvent{ms, state == "off"});
      }
    } else if (name == "--load-ohms") {
      // The resistances may be zero, but the capacitance below has a positive lower bound of 1e-6
      // microfarads, so zero is refused.
      if (!number(inst.load.ringerOhms, 0, 1e9))
        return false;
    } else if (name == "--load-uf") {
      if (!number(inst.load.ringerMicroFarads, 1e-6, 1e6))
        return false;
    } else if (name == "--off-hook-ohms") {
      if (!number(inst.load.offHookOhms, 0, 1e9))
        return false;
    } else if (name == "--feed-base") {
      if (!number(inst.feedBaseOhms, 0, 1e6))
        return false;
    } else if (name == "--feed-series") {
      if (!need(v))
        return false;
      // Needs exactly five parts, each a finite, non-negative number. The entries are written into
      // feedSeriesOhms in place as each part is checked.
      const auto parts = split(v, ',');
      if (parts.size() != 5)
        return bad(v, "five resistances separated by commas");
      for (std::size_t k = 0; k < 5; ++k)
        if (!toDouble(parts[k], inst.feedSeriesOhms[k]) || inst.feedSeriesOhms[k] < 0)
          return bad(v, "five resistances separated by commas");
    } else if (name == "--name") {
      // The text is taken verbatim, with no length or character check, and the inline form allows
      // an empty description or serial.
      if (!need(inst.identity.description))
        return false;
    } else if (name == "--serial") {
      if (!need(inst.identity.serial))
        return false;
    } else if (name == "--sequence-capacity") {
      // The capacity must lie between 16 and 1 << 20, which is 1048576 characters.
      if (!whole(inst.sequencerCapacity, 16, 1 << 20))
        return false;
    } else if (name == "--power-up") {
      sim.powerUpOnStart = true;
    } else if (name == "--error-every") {
      // The upper bound of 86400000 ms is 24 hours, and the lower bound of 1 keeps the period
      // positive.
      if (!whole(sim.errorEveryMs, 1, 86400000))
        return false;
    } else if (name == "--silent") {
      faults.silent = true;
    } else if (name == "--drop-every") {
      // The fault periods K for drop, garbage and stale all range from 1 to 1000000.
      if (!whole(faults.dropEvery, 1, 1000000))
        return false;
    } else if (name == "--garbage-every") {
      if (!whole(faults.garbageEvery, 1, 1000000))
        return false;
    } else if (name == "--garbage") {
      if (!need(faults.garbage))
        return false;
    } else if (name == "--stale-every") {
      if (!whole(faults.staleEvery, 1, 1000000))
        return false;
    } else if (name == "--delay") {
      // A delay of 0 means answer at once; the upper bound of 600000 ms is ten minutes.
      if (!whole(faults.delayMs, 0, 600000))
        return false;
    } else if (name == "--pace") {
      faults.paceWire = true;
    } else if (name == "--vanish-after") {
      // Zero is accepted, so the port can be made to vanish as soon as serving starts.
      if (!whole(faults.vanishAfterMs, 0, 86400000))
        return false;
    } else if (name == "--transcript") {
      if (!need(sim.transcriptPath))
        return false;
    } else if (name == "--link") {
      if (!need(out.linkPath))
        return false;
    } else if (name == "--run-for") {
      // Any accepted value lies between 0 and 1e7 seconds, so it is always distinct from the
      // default runForSeconds of -1.
      if (!number(d, 0, 1e7))
        return false;
      out.runForSeconds = d;
    } else {
      // This message quotes the whole original argument, including any "=value", while the other
      // messages quote only the option name.
      error = "Unknown option '" + args[i] + "'. Try --help.";
      return false;
    }
  }
  // Reaching this point means every argument was consumed. This function only records help and
  // version and takes no action on them.
  return true;
}

// Returns a raw string literal, which has static storage, so the pointer stays valid for the whole
// run of the program.
const char *programHelp() {
  return R"(Usage: kv5220-sim [options]

A simulated KV-5220 ringing-signal generator on a pseudo-terminal. The first
line of output is the device path to open as the serial port ("/dev/pts/N").
The simulator runs until it gets SIGINT or SIGTERM (or --run-for ends).

  -h, --help             this text
  --version              the program's version

Port and start-up
  --link PATH            also make PATH a symbolic link to the device (replaced if it is a link)
  --power-up             send a power-up notice ("!*PUP,...") when serving starts
  --run-for SECONDS      stop after this long
  --transcript FILE      write every received and sent frame with a UTC time stamp:
                         "<time> RX|TX <bytes>", bytes outside printable ASCII as <HH>
  --name TEXT            product description of register 1
  --serial TEXT          serial number of register 1

Line model
  --off-hook             start with the line off-hook
  --hook-schedule LIST   hook changes after start, e.g. "2000:off,6000:on" (milliseconds)
  --load-ohms R          on-hook load: resistance in series with ...   (default 6930)
  --load-uf C            ... this capacitance in microfarads            (default 8)
  --off-hook-ohms R      off-hook: loop resistance across the ringer     (default 600)
  --feed-base R          base feed resistance, device item 67            (default 200)
  --feed-series A,B,C,D,E  series feed resistances, items 68 to 72   (default 100,200,400,800,1600)
  --sequence-capacity N  characters the sequencer text can hold          (default 4096)

Notices and faults
  --error-every MS       a system-error notice ("!*ERR,...") on this period
  --silent               read every frame and answer nothing
  --drop-every K         no response to every K-th command frame
  --garbage-every K      send garbage before every K-th response
  --garbage TEXT         the garbage (default "zz" and CR)
  --stale-every K        send the previous response frame (with its old frame ID)
                         again before every K-th response
  --delay MS             wait this long before answering each frame
  --pace                 send no faster than the real link: 115200 bit/s, 10 bits a byte
  --vanish-after MS      close the port (the device disappears) this long after start

How this instrument fills in what the protocol leaves open
  Frames      One response frame per command frame, one response per command; a
              command is the text between ":" separators, so after a refused
              command the next one is read normally. There is no limit on the
              number of commands beyond the frame length. An empty command ("::", or an
              empty frame) is answered with HUH 1. A frame longer than 511
              characters gets no response; it is logged and notified as a
              communication error (class 1, flag x4, code 4).
  HUH fields  "*HUH,n,position,code": position is the 0-based offset of the offending
              character in the frame; code is its byte (13 for the end of the frame).
              For HUH 14 the position names the offending parameter and the third
              field is the failure code: 1 value out of range, 2 unknown item or
              reading code, 3 unknown selector or action, 4 sequencer text too long,
              5 item is read-only, 6 capture not held, 7 wrong firmware-update
              confirmation, 8 sequencer operation sent outside a sequence.
              HUH 15: "@id,sum" carries the sender's checksum of the frame (the 16-bit
              sum of the bytes before the "@"); when it differs the answer is
              "*HUH,15,computed,received".
  Numbers     Integers without "." must fit 32 bits; a number with "." is Q15.16
              (|value| <= 32767). A register that wants a whole number refuses a
              fraction with HUH 12; a fixed-point register refuses an integer
              beyond +/-32767 with HUH 12. A bad character inside a number or a
              hexadecimal value is HUH 9. Unknown registers are HUH 2.
  SET         "=" assigns, "+=" and "-=" add and subtract, "&=", "|=", "^=" work on
              whole numbers and "~=" clears the given bits. Register 9 takes "=" and
              "+=" only (HUH 4 otherwise).
  Second numbers  Frame ID: the checksum above. Register 7 GET: the log capacity
              (32). Register 44 GET: the total feed resistance in ohms. DO 3, 5, 6
              answer 0 (or the action), DO 10 answers state and position.
  Register 6  Fault-post code 2718 ("NNS": 2718, code, message) sends "!*FLT,code,'msg'".
              Firmware update: DO 6 (3000, 52201, 1) answers 3000,52201,1; the
              instrument then ignores frames for 3 s and restarts with a power-up
              notice. DO 6 (2000, class, flags, code, critical, message) logs the
              error and, when critical is 1, also sends it as "!*ERR,...".
  Sequencer   States 0 stopped, 1 paused, 2 running, 3 error; DO 10 (1) pauses.
              Position: number of the command being run, counting from 1 (empty
              commands of "::" are skipped). Error numbers: 1-15 the command-error
              number of a malformed or refused command, 16 loop end without loop
              start, 17 loops nested deeper than 16, 18 command not allowed in a
              sequence (frame ID, SET 9, DO 10 other than 0), 19 bad loop or wait
              operation. Register 11 keeps the last error after a stop.
  Generator   Defaults: 20 Hz, dc -48 V, 60 V rms sine, off. The dc offset stays on
              the line while ringing is off (it feeds the loop that off-hook
              detection watches). Peak and rms follow the shape; changing the shape
              keeps the peak. Flags: 1 clip (|dc| + peak above the supply), 2 off,
              4 low voltage (supply not in high mode while on).
  Hook        Current threshold in mA (uA in the low range), resistance threshold
              in kilohms (megohms), item 3 of register 32 is the current delay in ms,
              item 4 the number of ringing cycles a change must last while ringing.
  Readings    Voltages in V, currents in mA (uA in the low range), resistance and
              impedance in kilohms (megohms). Flag bits: 1 invalid, 2 out of range,
              4 no new value (blind time), 8 no signal, 16 phase not valid for
              this shape, 32 lower bound. Items 0 and 9 count measurements; 3 and 12
              are ac peaks; 6 and 15 the ringing frequency.
  Captures    Block checksum: the 32-bit sum of the block bytes. Bytes 12-13 of the
              header are 0. Download mode 0: on DO 52 only; any other mode also
              sends each finished capture unsolicited. Samples are capped at 4092
              (one block). Trigger position p >= 0 puts p seconds before the
              trigger; p < 0 starts the capture |p| seconds after it.
  Digital     Inputs start and stop the sequencer on their start and stop edges.
  BNC         Modes and gains are kept; the input voltage is set by tests only.
)";
}

} // namespace kvsim

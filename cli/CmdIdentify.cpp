// identify: who the instrument is.
#include "app/registers/ProductIdentifier.h"
#include "app/registers/modApiRingGenerator.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"

namespace kvcli {

namespace {

// Reads the connected instrument's identity, versions and dates in that fixed order, stopping at
// the first read that fails, so nothing is printed unless all three succeed. The values go out as
// one JSON object of strings or as aligned label and value rows. Both forms show the product
// identifier through ProductIdentifierText and the dates through isoText.
constexpr std::string_view kHelp = R"(Usage: kv5220 identify [--json]

Reads the instrument's identity: description, serial number, product
identifier, unit identifier, communication/system, firmware and hardware
versions, birth and last calibration dates (yyyy-mm-dd).

The product identifier is upper-case hexadecimal without a prefix, as the
window's Connection page shows it (1464 for 0x1464).

With --json prints one object, every value a string:
  {"port", "device", "description", "serial_number", "product_identifier",
   "unit_id", "comm_sys_version", "firmware_version", "hardware_version",
   "birth_date", "calibration_date"}
)";

} // namespace

// A failed read returns reportFailure's status; a failed write to standard output returns
// kExitFailed.
int runIdentify(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("identify", error);
  }
  if (parsed.help) {
    return printHelp(kHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("identify", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ApiSystem &api = session.api();
  const std::int32_t id = session.deviceId();
  std::string description, serial, unitId, commSys, firmware, hardware;
  std::int32_t productId = 0;
  // The dates are formatted with isoText only after every read has succeeded.
  kv::RegisterDate birth, calibration;
  if (const auto r = kv::GetDeviceIdentity(api, id, description, serial, productId, unitId, commSys);
      r != 0) {
    return session.reportFailure("reading the identity (GET 1)", r);
  }
  if (const auto r = kv::GetDeviceVersions(api, id, firmware, hardware); r != 0) {
    return session.reportFailure("reading the versions (DO 1 (2))", r);
  }
  if (const auto r = kv::GetDeviceDates(api, id, birth, calibration); r != 0) {
    return session.reportFailure("reading the dates (DO 1 (3))", r);
  }
  // The JSON values skip displayText; only the table rows pass through it.
  if (global.json) {
    return emitLine(JsonObject()
                        .text("port", session.portName())
                        .text("device", session.devicePath())
                        .text("description", description)
                        .text("serial_number", serial)
                        .text("product_identifier", kv::ProductIdentifierText(productId))
                        .text("unit_id", unitId)
                        .text("comm_sys_version", commSys)
                        .text("firmware_version", firmware)
                        .text("hardware_version", hardware)
                        .text("birth_date", birth.isoText())
                        .text("calibration_date", calibration.isoText())
                        .str())
               ? kExitOk
               : kExitFailed;
  }
  // Label and value pairs in print order; the port row joins name and device path as "name
  // (path)".
  const std::pair<const char *, std::string> rows[] = {
      {"Port", session.portName() + " (" + session.devicePath() + ")"},
      {"Description", description},
      {"Serial number", serial},
      {"Product identifier", kv::ProductIdentifierText(productId)},
      {"Unit identifier", unitId},
      {"Comm/system version", commSys},
      {"Firmware version", firmware},
      {"Hardware version", hardware},
      {"Birth date", birth.isoText()},
      {"Calibration date", calibration.isoText()},
  };
  // Each label with its colon is padded to 21 columns so the values line up; the longest,
  // "Comm/system version:", is 20 characters and still gets one space.
  for (const auto &[label, value] : rows) {
    std::string line = std::string(label) + ":";
    line.resize(21, ' ');
    // displayText escapes control characters and converts Latin-1 for a UTF-8 terminal; the first
    // failed write ends the listing with kExitFailed.
    if (!emitLine(line + displayText(value))) {
      return kExitFailed;
    }
  }
  return kExitOk;
}

} // namespace kvcli

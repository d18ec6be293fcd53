// Fixed numbers of register 6 that the host and the instrument's firmware
// agree on. They travel on the wire as plain numbers; the simulated instrument
// keeps its own copy of the same values, so the two sides share nothing but
// the numbers themselves.
#pragma once

#include <cstdint>

namespace kv {

// Register 6 selectors (first DO parameter).
inline constexpr std::int32_t kSaveItemsToEepromSelector = 1001;
inline constexpr std::int32_t kRestoreDefaultItemsSelector = 1002;
inline constexpr std::int32_t kPostSystemErrorSelector = 2000;
inline constexpr std::int32_t kEnterFirmwareUpdateSelector = 3000;

// Asks the instrument to raise a test fatal fault: DO 6 (code, fault code, message).
inline constexpr std::int32_t kFaultPostCode = 2718;
// Must follow kEnterFirmwareUpdateSelector, so that no stray command can put
// the instrument into firmware-update mode: DO 6 (3000, confirmation, 1).
inline constexpr std::int32_t kFirmwareUpdateConfirmation = 52201;

} // namespace kv

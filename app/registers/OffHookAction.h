// The off-hook action list and the instrument's action codes (register 31):
// "No Action", "Mute Generator", "Stop Generator" at list codes 0, 1, 2.
#pragma once

#include <cstdint>

namespace kv {

// The code sent for a list code: stopping the generator is the instrument's
// code 3 (code 2 is never sent).
inline std::int32_t offHookActionCode(std::int32_t listCode) { return listCode == 2 ? 3 : listCode; }

// The list code shown for a code read back: 0 and 1 are themselves, every
// other code reads as "Stop Generator".
inline std::int32_t offHookActionListCode(std::int32_t code) { return code == 0 || code == 1 ? code : 2; }

} // namespace kv

// The product identifier of the identity read, written the one way every view
// of it shows it (the Connection page, the command-line tool), so a user
// comparing them sees one value.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Upper-case hexadecimal of the identifier's 32 bits, without leading zeros
// or prefix: 5220 is "1464".
std::string ProductIdentifierText(std::int32_t productIdentifier);

} // namespace kv

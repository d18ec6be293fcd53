// The command frame a device is building: commands joined by ":", sent with a
// closing CR. Remembers what each command expects back so that the response
// frame can be checked against it.
#pragma once

#include "app/protocol/AsyncState.h"
#include "app/protocol/ParameterList.h"
#include "app/protocol/ProtocolLink.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

enum class CommandKind : std::int32_t { Get = 0, Set = 1, Do = 2, FrameId = 3 };

// The SET operators; the instrument gives each its meaning.
enum class SetOperator : std::int32_t {
  Assign = 0,   // "="
  Add = 1,      // "+="
  Subtract = 2, // "-="
  And = 3,      // "&="
  Or = 4,       // "|="
  Xor = 5,      // "^="
  Invert = 6,   // "~="
};

// The text of an operator 0..6; empty for any other value.
std::string setOperatorText(SetOperator op);

struct PendingFrame {
  static constexpr std::int32_t kMaxCommands = 32;
  static constexpr std::int32_t kMaxTextLength = 510;   // without the CR
  static constexpr std::int32_t kStatedMaxLength = 512; // the limit the refusal names

  std::string Text;
  std::int32_t Length = 0;
  bool IsSent = false;
  std::int32_t CommandCount = 0;
  std::array<CommandKind, kMaxCommands> CommandKinds{};
  std::array<std::string, kMaxCommands> ExpectedSignatures{};

  std::int32_t AddCommand(DeviceContext &ctx, CommandKind kind, std::int32_t registerNumber, SetOperator op,
                          const ParameterList &params, const std::string &expectedSignature);
  std::int32_t SendFrame(DeviceContext &ctx, AsyncState &async);
  std::int32_t TransmitFrame(DeviceContext &ctx);
  void ClearFrame();
  const std::string &GetFrameText(bool &isSent) const {
    isSent = IsSent;
    return Text;
  }
  std::int32_t GetCommandCount() const { return CommandCount; }
  bool GetCommandInfo(std::int32_t index, CommandKind &kind, std::string &expectedSignature) const;
};

} // namespace kv

#pragma once
// Plain numbers that the instrument and its host agree on. The host keeps its own
// copy of these values; nothing else is shared between the two sides.

namespace kvsim {

// Register 6 selectors.
inline constexpr int kItemSaveToEeprom = 1001;
inline constexpr int kItemRestoreDefaults = 1002;
inline constexpr int kPostSystemError = 2000;
inline constexpr int kEnterFirmwareUpdate = 3000;
// The fault-post code asks the instrument to raise a test fatal fault.
inline constexpr int kFaultPostCode = 2718;
// Second parameter that must accompany kEnterFirmwareUpdate.
inline constexpr int kFirmwareUpdateConfirmation = 52201;

// Sequencer-only operations of register 6.
inline constexpr int kSeqLoopStart = 5;
inline constexpr int kSeqLoopEnd = 6;
inline constexpr int kSeqWait = 9;

// Wire rate of the serial link: 115200 bit/s with 10 bits per byte.
inline constexpr int kWireBytesPerSecond = 11520;

// Largest command frame text the instrument takes (without the CR).
inline constexpr int kMaxFrameText = 511;
// Largest binary block.
inline constexpr int kMaxBlockBytes = 16384;
// Largest capture that fits one block: (16384 - 16) / 4 samples.
inline constexpr int kMaxCaptureSamples = 4092;

} // namespace kvsim

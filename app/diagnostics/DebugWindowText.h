// The texts of the service (debug) window that do not need a window: device
// item lines and their read-back, the answer shown for a direct command, and
// the lines of a downloaded capture. Kept here so tests check them without Qt.
#pragma once

#include "app/registers/CaptureData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What a device item holds; empty for items the window has no description of.
std::string DeviceItemDescription(std::int32_t item);

// Items shown in hexadecimal ("x" and eight digits): version codes, the reset
// cause and the packed hardware version and dates.
bool IsHexDeviceItem(std::int32_t item);

// The value as the item list shows it: "x0000001F" for the hexadecimal items,
// six decimals (locale separator) when the value has a fraction, else the
// plain integer.
std::string DeviceItemValueText(std::int32_t item, double value);

// One line of the item list: "0062", five blanks, the value text padded to 16
// characters, "'" and the description.
std::string DeviceItemLine(std::int32_t item, double value);

// A line of the item list taken apart again: the item number (0 when the line
// does not start with one) and the value text (its first piece after the
// number). The description after "'" is never part of the value.
struct DeviceItemLinePieces {
  std::int32_t item = 0;
  std::string valueText;
};
DeviceItemLinePieces SplitDeviceItemLine(std::string_view line);

// The value typed for an item: "x" or "X" followed by hexadecimal digits, or a
// decimal number written with "." or the locale's decimal separator. Nothing
// else is a value (a typing slip must not be written to a calibration item as 0).
std::optional<double> ParseDeviceItemValue(std::string_view trimmedText);

// "Error in setting item # 62 to  1.05": the value with its leading blank.
std::string SetItemErrorMessage(std::int32_t item, double value);

// The text appended to the direct-command answer box after one command: the
// failure texts or the received text, then LF when the received text ends in
// CR (so each answer is one line) and CR LF otherwise.
std::string DirectCommandAnswerText(std::int32_t sendResult, std::int32_t receiveResult,
                                    const std::string &received);

// A number for an edit box: up to ten significant digits, no exponent for
// everyday sizes, the locale's decimal separator ("0.005", "-12.5", "250").
std::string BoxNumberText(double value);

// "2 - Wait-Trigger": the capture state code and its name.
std::string CaptureStateText(std::int32_t state);

// The lines the captures view shows after a download: "No valid data
// returned." when the sample rate is 0, else the header, 40 "-" and one line
// per sample. `typedNumber` is the capture number as the user typed it.
std::vector<std::string> CaptureDownloadLines(const std::string &typedNumber, const CaptureData &capture);

} // namespace kv

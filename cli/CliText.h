// Text helpers of the command line: numbers the same whatever the locale,
// detail lines, and line output that is flushed as it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

// The shortest text that reads back as the same double, "." for decimals,
// plain digits from 0.0001 up to 10^15 ("25", "16777218", "0.0005", "-48.4"),
// an exponent only beyond ("1e+20", "1e-05"); "nan", "inf", "-inf" when not
// finite.
std::string numberText(double value);
// The value with exactly `decimals` digits after ".".
std::string fixedText(double value, int decimals);
// Detail lines as the error queue joins them (CR LF, CR or LF); no empty last line.
std::vector<std::string> splitLines(std::string_view text);

// Bytes as a trace shows them: printable ASCII as it is, "\" as "\\", CR, LF
// and tab as "\r", "\n", "\t", every other byte as "\xHH" (the communication
// log copied to standard error).
std::string escapedBytes(std::string_view bytes);
// Text from the instrument or a script as a terminal may show it: control
// characters (C0, DEL and the C1 range of Latin-1) escaped as by escapedBytes,
// so that nothing in it can move the cursor, change colours or retitle the
// window; the rest through terminalText.
std::string displayText(std::string_view latin1);
// Text from a script file as a terminal may show it: C0 controls and DEL, and
// the C1 controls in their UTF-8 form, escaped; every other byte as it is
// (a script is in whatever character set its editor wrote).
std::string displayScriptText(std::string_view bytes);

// True when the terminal's character set (LC_CTYPE of the environment) is UTF-8.
bool terminalIsUtf8();
// Text from the instrument (Latin-1 bytes) as the terminal shows it: UTF-8
// on a UTF-8 terminal, else unchanged.
std::string terminalText(std::string_view latin1);
// Text typed on a UTF-8 terminal as the instrument's Latin-1 bytes. False when
// it holds a character beyond Latin-1; text that is not UTF-8 stays as it is.
bool latin1FromTerminal(std::string_view typed, std::string &latin1);

// Writes one line to standard output and flushes it; false when the output
// is gone (a closed pipe, a full disk).
bool emitLine(std::string_view line);
// Writes "kv5220: " and the message as one line to standard error.
void emitError(std::string_view message);
// Writes text as it stands to standard error.
void emitErrorText(std::string_view text);

} // namespace kvcli

/*
 * Maps each result code to the fixed text that is shown to the user and logged with every raised
 * error. Codes not in the table get a shared port text for 10000..10999, or else a text carrying
 * the number itself.
 */
#include "app/diagnostics/ResultCodes.h"

namespace kv {

std::string DescribeResult(std::int32_t code) {
  switch (code) {
  // GetNextError also reports this text when a row has nothing pending.
  case 0: return "No error detected.";
  case 1: return "No more device ID numbers are available.";
  case 2: return "The passed device ID is invalid or associated with a port that is not opened.";
  case 3: return "An unexpected internal error has occured.";
  case 4: return "A parameter parameter passed is outside the valid range.";
  case 10: return "Attempting to send a frame with an unknown command type.";
  case 11: return "Attempting to send a frame with an unknown SET command operator type.";
  case 12: return "The frame to send exceeds the maximum allowable length.";
  case 20: return "An attempt is made to send a frame twice with first obtaining the initial response.";
  case 30: return "Invalid start of frame code received.";
  case 31: return "Invalid field type code received.";
  case 32: return "Invalid field keyword received.";
  case 33: return "The received response contains more than the maximum allowed number of parameter fields.";
  case 34: return "Received no response to command.";
  case 35: return "The requested response does not exist or has not been received.";
  case 36: return "The received numeric field contains an illegal character.";
  case 37: return "The received hexadecimal field contains an illegal character.";
  case 38: return "The received string field contains an illegal escape code character.";
  case 39: return "The binary frame length exceeds the maximum that is allowed.";
  case 40: return "The binary frame was received with an incorrect checksum.";
  case 50: return "The received response is not of a type valid for the command that was sent.";
  case 51: return "The received response field signature does not match what the command expects.";
  case 52: return "The received response does not match the expected values.";
  case 53: return "Either no frame has been received, or it is of a type not valid for command respones.";
  case 54: return "Too many command response timeouts.  Port has been closed.";
  case 55: return "An async response received can not be stored because the buffer is full.";
  case 56: return "The command sent was incorrectly formatted or contains invalid parameters.";
  case 57: return "There are no commands queued up for transmission.";
  case 58: return "Did not receive the same number of responses as commands sent.";
  case 59: return "The received frame ID does not match the sent frame ID.";
  // Cases 1000..1003 are the port layer's own codes, apart from the 10000 range of errors reported
  // by the port itself.
  case 60: return "The sending frame contains too many commands.";
  case 80: return "Invalid or incorrect waveform capture data.";
  case 1000: return "The type of communication port specified is unknown.";
  case 1001: return "The name of the communication port is invalid.";
  case 1002: return "The specified communication port could not be opened.";
  case 1003: return "Unable to send or receive data as the communication port is not open.";
  default: break;
  }
  // Port errors arrive as rc::PortErrorBase plus the port's own number, so any port number 0..999
  // gets this one text, e.g. 10005.
  if (code >= 10000 && code <= 10999) {
    return "Communication port has encountered an error.";
  }
  // Any other code, including negative ones and gaps such as 7, ends here: 7 gives "No description
  // available for the error code:  7", with two blanks before the number.
  return "No description available for the error code:  " + std::to_string(code);
}

} // namespace kv

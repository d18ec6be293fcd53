/*
 * Implements the per-device error queue. RaiseError stores a code and a one-line detail in the
 * device's row and always writes an Error entry to the communication log. AddErrorDetail appends
 * to the newest record, and GetNextError hands out pending records oldest first, resetting the
 * row's count once none is left. The three take the same mutex, so the instrument session and the
 * window can share a row.
 */
#include "app/diagnostics/DeviceErrors.h"

namespace kv {

namespace {

// Keeps one record line per detail: embedded line ends would split it.
std::string oneLine(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only CR LF pairs are replaced; a lone CR or LF is copied unchanged, e.g. "a\r\nb" becomes "a
    // || b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += " || ";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace

DeviceErrors *ErrorQueue::row(std::int32_t deviceId) {
  // Slot 0 exists in rows_ but is rejected, so ID 0 ("none") never queues anything.
  if (deviceId < 1 || deviceId > kMaxDeviceId) {
    return nullptr;
  }
  return &rows_[static_cast<std::size_t>(deviceId)];
}

void ErrorQueue::RaiseError(std::int32_t deviceId, std::int32_t code, const std::string &detail) {
  std::lock_guard lock(mutex_);
  if (DeviceErrors *r = row(deviceId)) {
    // The write slot is ErrorsUsed, and the resize below keeps one spare slot ahead: with the
    // initial 11 records, the 10th raise makes ErrorsUsed 10 = size − 1, so the vector grows to
    // 111.
    ErrorRecord &rec = r->Errors[static_cast<std::size_t>(r->ErrorsUsed)];
    rec.Code = code;
    rec.Detail = oneLine(detail);
    rec.IsPending = true;
    r->ErrorsUsed += 1;
    const auto lastIndex = static_cast<std::int32_t>(r->Errors.size()) - 1;
    if (r->ErrorsUsed >= lastIndex) {
      r->Errors.resize(static_cast<std::size_t>(r->ErrorsUsed) + 101);
    }
  }
  // Logged even when the ID has no row, with the code's fixed text rather than the detail.
  log_.AddCommLogEntry(CommLogValue::text("DeviceID=" + std::to_string(deviceId) + ", Ecode=" +
                                          std::to_string(code) + ", Description=" + DescribeResult(code)),
                       CommLogKind::Error);
}

void ErrorQueue::AddErrorDetail(std::int32_t deviceId, const std::string &text) {
  std::lock_guard lock(mutex_);
  DeviceErrors *r = row(deviceId);
  if (r == nullptr || r->ErrorsUsed <= 0) {
    return;
  }
  std::string &detail = r->Errors[static_cast<std::size_t>(r->ErrorsUsed - 1)].Detail;
  if (!detail.empty()) {
    detail += "\r\n";
  }
  detail += oneLine(text);
}

std::int32_t ErrorQueue::GetNextError(std::int32_t deviceId, std::int32_t &code, std::string &text,
                                      std::string &detail) {
  std::lock_guard lock(mutex_);
  code = 0;
  text = DescribeResult(0);
  detail.clear();
  DeviceErrors *r = row(deviceId);
  if (r == nullptr) {
    return 0;
  }
  // Scanning from index 0 returns the oldest pending record first; records already handed out stay
  // in place until the row empties.
  for (std::int32_t i = 0; i < r->ErrorsUsed; ++i) {
    ErrorRecord &rec = r->Errors[static_cast<std::size_t>(i)];
    if (rec.IsPending) {
      rec.IsPending = false;
      code = rec.Code;
      text = DescribeResult(rec.Code);
      detail = rec.Detail;
      return 0;
    }
  }
  // Nothing pending, so the next raise reuses slot 0; the vector keeps its grown size.
  r->ErrorsUsed = 0;
  return 0;
}

void ErrorQueue::ResetErrors(std::int32_t deviceId) {
  std::lock_guard lock(mutex_);
  if (DeviceErrors *r = row(deviceId)) {
    *r = DeviceErrors{};
  }
}

} // namespace kv

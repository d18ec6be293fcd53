// Number and list helpers shared by the panels and the settings file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The choice-list side SelectListCode needs; the combo box implements it.
class ListCodeControl {
public:
  virtual ~ListCodeControl() = default;
  virtual std::string Tag() const = 0;
  virtual std::int32_t ListCount() const = 0;
  // Selects the entry at a 1-based position.
  virtual void SelectListPosition(std::int32_t position) = 0;
};

// The text as a number under the user's locale (0 when it is not a number, as
// cls_BigLib::Cnv_Dbl without logging) in the invariant number text: how every
// decimal value is written to a settings file.
std::string NumberTextForFile(std::string_view text);

// The leading-number parse of the text, replaced by the locale conversion when
// that succeeds; 0 when neither gives a number. For boxes with decimal values.
double TextToDouble(std::string_view text);

// The leading-number parse rounded to the nearest integer, halves to even; 0
// when that does not fit in 32 bits. For boxes with whole numbers.
std::int32_t TextToLong(std::string_view text);

// Selects position code + 1 unless the list is being edited (tag "F") or the
// code is not one of its entries. A null list is ignored.
void SelectListCode(ListCodeControl *list, std::int32_t code);

} // namespace kv

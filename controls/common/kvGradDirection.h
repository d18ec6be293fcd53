// Where the first colour of a gradient lies: a side or a corner.
#pragma once

#include <cstdint>

namespace kv {

enum ekv_GradDirection : std::int32_t {
  ekvgd_Left = 0,
  ekvgd_Top = 1,
  ekvgd_TopLeft = 2,
  ekvgd_BottomLeft = 3,
  ekvgd_BottomRight = 4,
  ekvgd_TopRight = 5,
  ekvgd_Bottom = 6,
  ekvgd_Right = 7,
};

} // namespace kv

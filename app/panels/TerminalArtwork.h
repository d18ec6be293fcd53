// The pictures of the terminal schematic and of its generator button, drawn
// by code at the screen's pixel ratio so they stay crisp at every scale.
// Picture numbers (1-based) keep their roles:
//   imglstConfig(0): 1 voltmeter, 2 ammeter, 3 generator off, 4 generator on
//   imglstConfig(1): 1 "+" terminal, 2 "-" terminal, 3 ground terminal,
//                    4 terminal of the external path
//   imglstConfig(2): 1 switch open and 2 closed on a horizontal line, 3 switch
//                    open and 4 closed on a vertical line, 5 the feed resistor
//                    bypassed (grey), 6 the feed resistor
//   imglstConfig(3): 1 polarity normal, 2 polarity reversed
//   imglst1616:      2 generator button while off, 3 while on (picture 1 is
//                    the window's own not-connected marker)
#pragma once

#include "app/panels/ImageList.h"

#include <array>

namespace kv {

// Fills the four schematic lists and sets pictures 2 and 3 of `small`,
// leaving its picture 1 (and any after 3) as they are. `pixelRatio` is the device pixel
// ratio the pictures are drawn for (1 at 100 %, 2 at 200 %).
void MakeTerminalArtwork(std::array<ImageList, 4> &config, ImageList &small, double pixelRatio);

} // namespace kv

// The demo's pictures. The number chooses the colours and the scenery, so no two look alike.
#pragma once

#include <string_view>

#include "demo/artist/svg.h"
#include "demo/catalogue.h"

namespace demo {

Svg PaintThumbnail(const Subject& subject, size_t number);
Svg PaintChannelIcon(const Subject& subject, size_t number);
Svg PaintPortrait(const Subject& subject, size_t number);

/// The layers of a clip, from the back. All but the sky are transparent around their shapes, and
/// the hills and the water are twice as wide as the sky, so that they can slide across it.
Svg PaintSky(size_t clip);
Svg PaintHills(size_t clip);
Svg PaintBoat(size_t clip);
Svg PaintWater(size_t clip);

}  // namespace demo

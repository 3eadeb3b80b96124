#pragma once
// A still, scaled picture of the whole screen as a picture box's persistent
// image.
#include "forms/picture_box.h"

namespace zimro {

// Copies the whole screen, scaled separately in x and y, onto the whole of
// `box`'s persistent image, which the box then paints wherever it sits.
// The screen is read once; nothing refreshes the picture later.
void SnapshotScreen(forms::PictureBox& box);

}  // namespace zimro

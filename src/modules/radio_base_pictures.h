#pragma once
// The radio base window's pictures, drawn with QPainter (no image files):
// the test-mode sign shown while the base reports test mode (Image2) and
// on its button, and the level chart's button.
#include <QPixmap>

namespace zel {

// A yellow warning sign with "T" on a transparent ground.
QPixmap TestModePicture(int size = 32);
// A small line chart: a black screen, a green grid and a lime level line.
QPixmap LevelChartPicture(int size = 24);

} // namespace zel

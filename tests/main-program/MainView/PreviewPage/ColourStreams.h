#pragma once
// Solid-colour streams for simulated cameras, so a window's picture tells which device it draws.
#include "LiveMedia.h"

#include <QRgb>

#include <string>

namespace PreviewPageTest {

// One solid colour per index, distinct for the 25 windows of the largest grid, repeating after.
QRgb CameraColour(int index);
// Colour index in the recipe's size and length, without sound; made once per program.
Fakes::LiveMediaPtr SolidColourStream(int index, Fakes::LiveMedia::Recipe recipe);
// The recipe's stream, made once per program under key, in a folder that lives as long as it.
Fakes::LiveMediaPtr MadeOnce(const std::string& key, const Fakes::LiveMedia::Recipe& recipe);

}  // namespace PreviewPageTest

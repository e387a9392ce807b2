/*
 * Defines the static members that hold the harness and picture.
 */
#include "PixelTestFixture.h"

std::unique_ptr<GLHarness> PixelTestFixture::harness;
std::unique_ptr<FisheyePicture> PixelTestFixture::fisheye;

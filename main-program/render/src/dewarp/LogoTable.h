#pragma once
// The built-in logo picture of the dewarping views: 48000 hexadecimal digits, two a byte,
// high digit first: the Y plane 200 x 80, then the U and V planes 100 x 40.
extern const char kLogoTable[];

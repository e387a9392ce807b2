#pragma once
#include "render/dewarp/CExpandLnglatUnwrap.h"

// +-60 degrees across by +-89 up and down (mesh 5).
class CExpandLnglatVert : public CExpandLnglatUnwrap
{
};

#pragma once
#include "render/dewarp/CExpandLnglatUnwrap.h"

// +-89 degrees across by +-60 up and down (mesh 4).
class CExpandLnglatHori : public CExpandLnglatUnwrap
{
};

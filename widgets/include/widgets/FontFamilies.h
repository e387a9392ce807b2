#pragma once

#include <QStringList>

namespace QYkWidget {

// The toolkit's font families by weight: 0 light, 1 normal, 2 bold. Built on first use and kept
// until exit. GUI thread.
const QStringList& FontFamilies();

}  // namespace QYkWidget

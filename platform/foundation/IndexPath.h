// Index paths: NSIndexPath, a list of indexes. The UI framework adds the
// rows and sections of its tables to it.
#pragma once

#include <vector>

#include "ClassDef.h"

namespace ns {

struct IndexPath : rt::Object {
    std::vector<unsigned long> indexes;
};

// A new index path holding the indexes, autoreleased.
rt::id makeIndexPath(std::vector<unsigned long> indexes);

}  // namespace ns

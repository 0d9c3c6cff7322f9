// The texts a class handed out lately, so that a text asked for again is the
// same string object rather than a new one: the clock's text changes once a
// minute and the battery's state seldom, yet both are asked for every second.
// The strings are immutable, so sharing one is never seen by the caller.
#pragma once

#include <array>
#include <string_view>

#include "Values.h"

namespace lum {

class RecentTexts {
public:
    rt::id text(std::string_view utf8) {
        for (const rt::Ref<ns::NSString>& kept : kept_)
            if (kept && kept->utf8 == utf8) return kept.get();
        rt::Ref<ns::NSString>& slot = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        slot = ns::makeString(utf8);
        return slot.get();
    }

private:
    std::array<rt::Ref<ns::NSString>, 8> kept_;
    size_t next_ = 0;
};

}  // namespace lum

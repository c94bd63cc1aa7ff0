#pragma once
#include "database/value.h"

namespace ui {

// The workstation's local clock, injectable so the clock checks can be tested.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual db::DateTime now() const = 0;
};

class SystemClock : public LocalClock {
public:
    db::DateTime now() const override;
};

} // namespace ui

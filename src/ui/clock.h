#pragma once
#include <cstdint>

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

namespace ui {

// The console opens modally only when the server's and the workstation's
// clocks differ by three hours (0.125 day) or less, either way.
inline constexpr std::int64_t kMaxClockDifferenceSeconds = 3 * 3600;
inline constexpr const char* kClockMismatchMessage = "Data/hora do servidor é muito diferente do computador local.";
inline bool clocksTooFarApart(db::DateTime server, db::DateTime local) {
    return server.seconds - kMaxClockDifferenceSeconds > local.seconds ||
           local.seconds > server.seconds + kMaxClockDifferenceSeconds;
}

// A clock that always shows the same time (tests, scripted runs).
class FixedClock : public LocalClock {
public:
    explicit FixedClock(db::DateTime t) : t_(t) {}
    db::DateTime now() const override { return t_; }
    void set(db::DateTime t) { t_ = t; }

private:
    db::DateTime t_;
};

} // namespace ui

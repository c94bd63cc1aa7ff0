// Oracle behaviours the flows rely on, made available to the embedded engine
// as SQL functions: the server clock, the session user, sequences, a division
// that fails on zero, day truncation and number masks.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "database/embedded/engine.h"
#include "database/error.h"
#include "database/session.h"
#include "database/embedded/sqlite_util.h"

namespace db {
namespace {

// The pointer is the one add() registers, so the Session must stay at its address for as long as
// these functions can be called.
Session& sessionOf(sqlite3_context* ctx) { return *static_cast<Session*>(sqlite3_user_data(ctx)); }

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite::resultValue(ctx, Value(sessionOf(ctx).now()));
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { sqlite::resultValue(ctx, Value(sessionOf(ctx).user())); }

// Exceptions are caught here because they must not unwind through SQLite's C code.
void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        auto name = sqlite::readArg(argv[0]).asString();
        sqlite3_result_int64(ctx, sessionOf(ctx).nextSequenceValue(name));
    } catch (const Error& e) {
        // The statement fails with the sequence file's own kind of error, so
        // a locked or read-only file is never taken for a missing sequence.
        sqlite3_result_error(ctx, e.engineMessage().c_str(), -1);
        // The code has to follow the message, since sqlite3_result_error resets it to
        // SQLITE_ERROR.
        sqlite3_result_error_code(ctx, sqlite::nativeCodeOf(e));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value a = sqlite::readArg(argv[0]);
    Value b = sqlite::readArg(argv[1]);
    // Null is tested before zero, so a null divided by zero gives null and not an error.
    if (a.isNull() || b.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    auto x = a.tryDouble();
    auto y = b.tryDouble();
    if (!x || !y) {
        sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        return;
    }
    if (*y == 0.0) {
        sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        return;
    }
    // Both operands are doubles, so 7 / 2 gives 3.5, where SQLite's own integer division would
    // give 3.
    sqlite3_result_double(ctx, *x / *y);
}

void fnTruncDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value a = sqlite::readArg(argv[0]);
    if (a.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        sqlite::resultValue(ctx, Value(a.asDateTime().startOfDay()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Supports the masks the flows use: an optional "FM" prefix, digits with an
// optional decimal point ('FM999990.00', '0000000000').
void fnToChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Value a = sqlite::readArg(argv[0]);
    std::string mask = sqlite::readArg(argv[1]).asString();
    if (a.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    auto x = a.tryDouble();
    if (!x) {
        sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        return;
    }
    bool fm = mask.rfind("FM", 0) == 0 || mask.rfind("fm", 0) == 0;
    if (fm) mask = mask.substr(2);
    auto dot = mask.find('.');
    int decimals = dot == std::string::npos ? 0 : static_cast<int>(mask.size() - dot - 1);
    int intDigits = static_cast<int>(dot == std::string::npos ? mask.size() : dot);
    auto firstZero = mask.find('0');
    // Counts the integer digits from the first 0 of the mask onwards, which are padded with zeros.
    // 'FM999990.00' has six integer places with the 0 in the last, so one digit is forced;
    // '0000000000' forces ten. Without a 0 before the point, one digit is still printed.
    int minInt = firstZero == std::string::npos || (dot != std::string::npos && firstZero > dot)
                     ? 1
                     : intDigits - static_cast<int>(firstZero);
    char buf[64];
    // The width covers the point, the decimals and a minus sign as well as the digits: 0.5 with
    // 'FM999990.00' has width 1 + 3 = 4 and gives 0.50. It is only a minimum, so a larger number
    // widens the text.
    std::snprintf(buf, sizeof buf, "%0*.*f", minInt + (decimals ? decimals + 1 : 0) + (*x < 0 ? 1 : 0), decimals,
                  *x);
    std::string s = buf;
    if (!fm) s = " " + s;
    sqlite::resultValue(ctx, Value(s));
}

// SQLite evaluates both arguments before the call, so an ERP_NEXTVAL given as the fallback uses up
// a number even when the first value is not null.
void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void add(Session& s, const char* name, int nargs, void (*fn)(sqlite3_context*, int, sqlite3_value**),
         bool deterministic) {
    embedded::Engine::of(s).registerFunction(name, nargs, fn, &s, deterministic);
}

} // namespace

// The first three are not deterministic because they depend on the session or change a sequence.
// Flagged otherwise, SQLite could evaluate ERP_NEXTVAL with a constant name once and reuse the
// number for several rows.
void registerCoreFunctions(Session& s) {
    add(s, "ERP_SYSDATE", 0, fnSysdate, false);
    add(s, "ERP_USER", 0, fnUser, false);
    add(s, "ERP_NEXTVAL", 1, fnNextval, false);
    add(s, "ERP_DIV", 2, fnDiv, true);
    add(s, "ERP_TRUNC_DAY", 1, fnTruncDay, true);
    add(s, "ERP_TO_CHAR", 2, fnToChar, true);
    add(s, "NVL", 2, fnNvl, true);
}

} // namespace db

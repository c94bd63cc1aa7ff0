#include "args.h"

namespace cli {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& flags,
           const std::set<std::string>& options) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.rfind("--", 0) != 0) throw UsageError("unexpected argument: " + w);
        std::string name = w.substr(2);
        if (flags.count(name)) {
            flags_.insert(name);
        } else if (options.count(name)) {
            if (i + 1 >= words.size()) throw UsageError("--" + name + " needs a value");
            options_[name] = words[++i];
        } else {
            throw UsageError("unknown option: " + w);
        }
    }
}

std::optional<std::string> Args::option(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

std::string Args::required(const std::string& name) const {
    auto v = option(name);
    if (!v || v->empty()) throw UsageError("--" + name + " is required");
    return *v;
}

long long Args::requiredInt(const std::string& name) const {
    std::string v = required(name);
    try {
        std::size_t pos = 0;
        long long n = std::stoll(v, &pos);
        if (pos != v.size()) throw UsageError("--" + name + " must be a whole number: " + v);
        return n;
    } catch (const std::logic_error&) {
        throw UsageError("--" + name + " must be a whole number: " + v);
    }
}

} // namespace cli

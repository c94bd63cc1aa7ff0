#pragma once
// A small seeded generator (splitmix64) so the demo data depends only on the
// order count and the seed, never on the platform's rand().
#include <cstdint>
#include <string>
#include <vector>

namespace db::demo {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(next() % v.size())];
    }
    // Index by weights.
    std::size_t weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + next() % 10);
        return s;
    }
    // A telephone number: the first digit, n more, "-" and four more. Built
    // by appending: `"3" + digits(3) + …` sends GCC 12 at -O3 into a false
    // -Wrestrict report.
    std::string telefone(char primeiro, int n) {
        std::string s(1, primeiro);
        s += digits(n);
        s += '-';
        s += digits(4);
        return s;
    }

private:
    std::uint64_t state_;
};

// Taxpayer numbers with valid check digits, formatted as the ERP stores them.
std::string makeCnpj(Random& r);
std::string makeCpf(Random& r);

} // namespace db::demo

// Runs a fuzz target without libFuzzer: every seed file of the corpus folder
// (tests/fuzz/corpus/<target>) and then a fixed
// number of pseudo-random mutations of them, bounded in size, with a fixed
// seed so a failure repeats. Usage: fuzzrun_<name> CORPUS_DIR [ITERATIONS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace {

constexpr std::size_t kMaxSize = 16 * 1024;

// Binary mode keeps "\r\n" and other raw bytes as they are in the seed.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The target's return value is ignored: a failure shows by ending the process, as fuzz::require
// does with abort.
void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string mutate(std::string s, std::mt19937& rng) {
    static const std::string interesting = "0123456789.,-;: \r\nHEADERPOLYabcZ\xC3\xA9\x81\x9D\xFF";
    // An index from 0 to n - 1. Zero is handled apart, since n - 1 would wrap to the largest
    // size_t.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const int edits = 1 + static_cast<int>(pick(8));
    for (int e = 0; e < edits; ++e) {
        switch (pick(7)) {
        case 0: // overwrite a byte
            if (!s.empty()) s[pick(s.size())] = interesting[pick(interesting.size())];
            break;
        case 1: // insert bytes
            // One to four copies of the same byte; size() + 1 lets them also go after the last
            // byte.
            s.insert(pick(s.size() + 1), std::string(1 + pick(4), interesting[pick(interesting.size())]));
            break;
        case 2: // delete a range
            if (!s.empty()) {
                std::size_t at = pick(s.size());
                // The length stays within the text: with 10 bytes and at = 7, pick(3) gives 0 to
                // 2, so 1 to 3 bytes go.
                s.erase(at, 1 + pick(std::min<std::size_t>(40, s.size() - at)));
            }
            break;
        case 3: // duplicate a line
            if (!s.empty()) {
                // Searches back from a random position for the line's start. In "ab\ncd\n",
                // position 4 finds the line end at 2, so at = 3 and "cd\n" is doubled. A last line
                // without a line end is doubled in place: "ab" becomes "abab".
                std::size_t at = s.rfind('\n', pick(s.size()));
                at = at == std::string::npos ? 0 : at + 1;
                std::size_t end = s.find('\n', at);
                std::string line = s.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
                s.insert(at, line);
            }
            break;
        case 4: // truncate
            s.resize(pick(s.size() + 1));
            break;
        case 5: // random byte anywhere
            s.insert(pick(s.size() + 1), 1, static_cast<char>(pick(256)));
            break;
        default: // swap line ends
            for (auto& c : s)
                if (c == '\r' && pick(2)) c = ' ';
            break;
        }
    }
    // Cut once after all edits, as insertions and doubled lines can outgrow the limit. Seeds run
    // unmutated are not cut.
    if (s.size() > kMaxSize) s.resize(kMaxSize);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [ITERATIONS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::string self = std::filesystem::path(argv[0]).filename().string();
    // Text that is no number gives 0, so only the seeds run.
    const int iterations = argc > 2 ? std::atoi(argv[2]) : 3000;

    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) seeds.push_back(slurp(entry.path()));
    // Tries the empty input and keeps seeds.size() - 1 below from wrapping when the folder has no
    // files.
    seeds.push_back("");
    for (const auto& s : seeds) run(s);

    // One generator picks the seeds and the edits, so each mutation depends on the draws before
    // it.
    std::mt19937 rng(20261215);
    for (int i = 0; i < iterations; ++i) {
        // Starts from a seed each time; mutations do not build on earlier ones.
        const std::string& base = seeds[std::uniform_int_distribution<std::size_t>(0, seeds.size() - 1)(rng)];
        run(mutate(base, rng));
    }
    // Reached only when no run ended the process; the seed count includes the empty input.
    std::printf("%s: %zu seeds, %d mutations\n", self.c_str(), seeds.size(), iterations);
    return 0;
}

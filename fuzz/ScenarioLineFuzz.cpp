// Splits hostile script lines into words: never crashes, and a line that splits
// without error splits the same way again when its words are quoted back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Scenario.h"

namespace {

// The word as a script would write it: in quotes, with \ and " escaped.
std::string Quote(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::vector<std::string> words = SplitScriptLine(line, &error);
    if (!error.empty()) return 0;
    std::string again;
    for (const std::string& w : words) again += Quote(w) + " ";
    std::string error2;
    if (SplitScriptLine(again, &error2) != words || !error2.empty()) {
        std::fprintf(stderr, "scenario fuzz: quoting the words back splits differently\n");
        std::abort();
    }
    return 0;
}

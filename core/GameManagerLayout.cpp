/*
 * Converts the unit layout to and from its saved text. Format joins the entries that FormatEntry
 * writes; Parse cuts the text at semicolons and hands each piece to ReadEntry, which splits it
 * into fields and numbers. A bad entry costs only itself, as reading goes on with the next one.
 */
#include "core/GameManagerLayout.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "engine/Format.h"

namespace shelf_layout {

namespace {

// Empty pieces are kept, so "a,,b" gives three parts and an empty text gives one. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// `count` finite numbers separated by ',', or nothing.
std::optional<std::vector<float>> Numbers(std::string_view group, std::size_t count) {
    const std::vector<std::string_view> parts = Split(group, ',');
    if (parts.size() != count) return std::nullopt;
    std::vector<float> out;
    for (std::string_view p : parts) {
        const std::optional<float> v = engine::Format::ParseFloat(p);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

std::optional<bool> Flag(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

// Reads one entry, or says why it cannot be read.
std::optional<Entry> ReadEntry(std::string_view text, std::string& why) {
    const std::vector<std::string_view> fields = Split(text, ':');
    if (fields.size() != 4) {
        why = "it has " + std::to_string(fields.size()) + " fields, not 4";
        return std::nullopt;
    }
    Entry e;
    e.kind = std::string(fields[0]);
    const std::optional<bool> flag = Flag(fields[1]);
    const auto pos = Numbers(fields[2], 3);
    const auto rot = Numbers(fields[3], 4);
    // The first failing field supplies the reason. An empty `why` also means success, so it must
    // arrive empty, and the return below protects the dereferences after it.
    if (!flag) why = "the unpacked flag is not True or False";
    else if (!pos) why = "the position is not three numbers";
    else if (!rot) why = "the rotation is not four numbers";
    if (!why.empty()) return std::nullopt;
    e.unpacked = *flag;
    e.position = {(*pos)[0], (*pos)[1], (*pos)[2]};
    for (float v : *pos)
        if (std::fabs(v) > kWorldExtent) why = "the position is outside the world";
    // The text holds x, y, z, w, but the constructor takes w first.
    e.rotation = engine::Quaternion((*rot)[3], (*rot)[0], (*rot)[1], (*rot)[2]);
    const float length = glm::length(e.rotation);
    // Written as a negation so that a NaN length is refused as well.
    if (!(std::fabs(length - 1.f) < 0.01f)) why = "the rotation is not a unit quaternion";
    if (!why.empty()) return std::nullopt;
    // A length of 1.004 is scaled back to 1, while 1.02 was already refused above.
    if (std::fabs(length - 1.f) > 1e-5f) e.rotation = e.rotation / length;  // keeps written values exact
    return e;
}

}  // namespace

std::string FormatEntry(const Entry& e) {
    using engine::Format;
    const auto& p = e.position;
    const auto& q = e.rotation;
    return e.kind + ":" + (e.unpacked ? "True" : "False") + ":" + Format::General(p.x) + "," + Format::General(p.y) +
           "," + Format::General(p.z) + ":" + Format::General(q.x) + "," + Format::General(q.y) + "," +
           Format::General(q.z) + "," + Format::General(q.w);
}

std::string Format(const std::vector<Entry>& entries) {
    std::string out;
    // The separator goes before each entry but the first, so no trailing semicolon is left for
    // Parse to read as an empty entry.
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ";" : "") + FormatEntry(entries[i]);
    return out;
}

std::vector<Entry> Parse(std::string_view text, std::vector<std::string>* problems) {
    std::vector<Entry> out;
    // Split would turn an empty text into one empty entry and report it as a problem.
    if (text.empty()) return out;
    const std::vector<std::string_view> entries = Split(text, ';');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string why;
        // Numbering in the messages starts at 1 and counts skipped entries too, so it matches the
        // place in the saved text.
        if (std::optional<Entry> e = ReadEntry(entries[i], why)) out.push_back(std::move(*e));
        else if (problems) problems->push_back("entry " + std::to_string(i + 1) + " is skipped: " + why);
    }
    return out;
}

}  // namespace shelf_layout

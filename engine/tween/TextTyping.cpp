/*
 * Splits a UTF-8 string into known tags and characters, and builds the visible length, the typed
 * prefix and the tag-free text from that split. Walk is the shared loop: it asks ParseTag about
 * each '<' and passes everything that is not a tag on as characters. Since counting and typing use
 * the same walk, they agree on what is visible.
 */
#include "engine/tween/TextTyping.h"

#include <cctype>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Expects a lower-case name; ParseTag lowers the letters before asking.
bool KnownTag(const std::string& n) {
    return n == "b" || n == "i" || n == "u" || n == "s" || n == "color" || n == "size" || n == "material" ||
           n == "quad";
}

// Tags that stand alone and are never closed.
bool SelfContained(const std::string& n) { return n == "quad"; }

// Byte length of the UTF-8 sequence starting with `c` (1 for invalid bytes).
size_t SequenceLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string counts as one byte, so the loop below cannot
    // read past the end.
    if (i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

// Code points beyond the basic plane are the 4-byte sequences: two UTF-16 units.
int UnitsOf(size_t byteLength) { return byteLength == 4 ? 2 : 1; }

}  // namespace

bool RichText::ParseTag(const std::string& s, size_t pos, size_t& end, std::string& name, bool& closing) {
    if (pos >= s.size() || s[pos] != '<') return false;
    size_t i = pos + 1;
    closing = i < s.size() && s[i] == '/';
    if (closing) ++i;
    size_t nameStart = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    if (i == nameStart) return false;
    std::string n = s.substr(nameStart, i - nameStart);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!KnownTag(n)) return false;
    if (closing) {
        if (i >= s.size() || s[i] != '>') return false;
    } else {
        // The name must be followed by one of these delimiters, so "<b2>" stays ordinary text.
        if (i >= s.size() || (s[i] != '>' && s[i] != '=' && s[i] != ' ')) return false;
        while (i < s.size() && s[i] != '>') {
            // Giving up at a second '<' lets the walk try again there: in "<b <i>" the first part
            // is text and "<i>" is still a tag.
            if (s[i] == '<' || s[i] == '\n') return false;
            ++i;
        }
        if (i >= s.size()) return false;
    }
    // `end` and `name` are set only on success, but `closing` may already have changed on failure.
    end = i + 1;
    name = std::move(n);
    return true;
}

namespace {

// Walks `s` piece by piece: each known tag (only with `richText`) goes to
// onTag(start, end, name, closing), each character to onChar(start, length),
// which returns false to stop the walk.
template <class OnTag, class OnChar>
void Walk(const std::string& s, bool richText, OnTag onTag, OnChar onChar) {
    // Both branches move i forward by at least one byte, so the walk ends on malformed input too.
    size_t i = 0;
    while (i < s.size()) {
        size_t end;
        std::string name;
        bool closing;
        if (richText && s[i] == '<' && RichText::ParseTag(s, i, end, name, closing)) {
            onTag(i, end, std::move(name), closing);
            i = end;
            continue;
        }
        const size_t len = SequenceLength(s, i);
        if (!onChar(i, len)) return;
        i += len;
    }
}

void SkipTag(size_t, size_t, std::string, bool) {}

}  // namespace

int RichText::VisibleUnits(const std::string& s, bool richText) {
    int units = 0;
    Walk(s, richText, SkipTag, [&units](size_t, size_t len) {
        units += UnitsOf(len);
        return true;
    });
    return units;
}

std::string RichText::TypedPrefix(const std::string& s, int units, bool richText) {
    if (units <= 0) return {};
    // Returning `s` itself also keeps tags after the last character, which the walk below would
    // leave pending.
    if (units >= VisibleUnits(s, richText)) return s;
    struct Pending {
        size_t start, end;
        std::string name;
        bool closing;
    };
    std::string out;
    std::vector<std::string> open;
    std::vector<Pending> pending;
    int typed = 0;
    Walk(
        s, richText,
        [&pending](size_t start, size_t end, std::string name, bool closing) {
            pending.push_back({start, end, std::move(name), closing});
        },
        [&](size_t i, size_t len) {
            const int u = UnitsOf(len);
            // Stops before the pending tags are written, so a tag never appears without its
            // character. A two-unit character with one unit left is held back as well.
            if (typed + u > units) return false;
            for (auto& p : pending) {
                out.append(s, p.start, p.end - p.start);
                if (SelfContained(p.name)) continue;
                if (!p.closing) {
                    open.push_back(p.name);
                } else {
                    // Removes the innermost open tag of that name, even if others were opened
                    // after it. A closing tag without a match is copied but changes nothing here.
                    for (size_t k = open.size(); k-- > 0;)
                        if (open[k] == p.name) { open.erase(open.begin() + static_cast<long>(k)); break; }
                }
            }
            pending.clear();
            out.append(s, i, len);
            typed += u;
            return true;
        });
    // Closes from the innermost outwards: "a<b>bc</b>" with 2 units gives "a<b>b</b>".
    for (size_t k = open.size(); k-- > 0;) out += "</" + open[k] + ">";
    return out;
}

std::string RichText::StripTags(const std::string& s) {
    std::string out;
    // Tags are always recognised here, and a quad leaves nothing in its place.
    Walk(s, true, SkipTag, [&](size_t i, size_t len) {
        out.append(s, i, len);
        return true;
    });
    return out;
}

}  // namespace engine

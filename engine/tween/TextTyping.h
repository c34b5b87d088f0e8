// Rich-text rules for typing a text out: which parts are tags, how long the
// visible text is in UTF-16 code units, and the typed prefix after n units.
// Used by tween::TypeText; the UI module may use the same rules for its text.
//
// Tags are <name>, <name=value>, <name attr=...> and </name> for the names
// b, i, u, s, color, size, material, quad (any letter case). Anything else
// that starts with '<' is ordinary text.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class RichText {
public:
    // A tag starting at s[pos]? On success `end` is one past its '>' and
    // `name` is its lower-case name; `closing` tells </name>.
    static bool ParseTag(const std::string& s, size_t pos, size_t& end, std::string& name, bool& closing);

    // UTF-16 code units of the visible text (characters beyond U+FFFF count 2).
    static int VisibleUnits(const std::string& utf8, bool richText = true);

    // The text after `units` visible UTF-16 units have been typed. With rich
    // text, a tag appears together with the first visible character after it,
    // and the tags still open are closed at the end, so the result is always
    // balanced. A character of two units appears once both are typed. At or
    // past VisibleUnits the whole text comes back unchanged.
    static std::string TypedPrefix(const std::string& utf8, int units, bool richText = true);

    // The text without its tags.
    static std::string StripTags(const std::string& utf8);
};

}  // namespace engine

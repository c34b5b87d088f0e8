// The reader of the game's comma-separated scripts (dialogue and chat): text in,
// rows of fields out. Rows end at a line feed (one line feed right after a row
// end is swallowed, so a single blank line between rows vanishes); a carriage
// return is ordinary data; a double quote opens quoting only at the start of a
// field, and "" inside quotes stands for one double quote.
#pragma once

#include <string>
#include <vector>

namespace game {

class CSV {
public:
    using Row = std::vector<std::string>;
    // An empty text gives no rows.
    static std::vector<Row> Decode(const std::string& text);
};

}  // namespace game

#include "game/services/CSV.h"

namespace game {

// Every delimiter is ASCII, so reading UTF-8 byte by byte splits exactly where a
// reader of 16-bit characters would.
std::vector<CSV::Row> CSV::Decode(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool fieldStart = true;
    bool quoted = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < n && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        switch (c) {
            case '\n':
                row.push_back(std::move(field));
                field.clear();
                rows.push_back(std::move(row));
                row.clear();
                if (i + 1 < n && text[i + 1] == '\n') ++i;
                fieldStart = true;
                break;
            case '"':
                if (fieldStart) {
                    quoted = true;
                    fieldStart = false;
                } else {
                    field += c;
                }
                break;
            case ',':
                row.push_back(std::move(field));
                field.clear();
                fieldStart = true;
                break;
            default:
                field += c;
                fieldStart = false;
                break;
        }
    }
    // An empty last field counts only after a comma, i.e. in a row that already has fields.
    if (!field.empty() || !row.empty()) row.push_back(std::move(field));
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace game

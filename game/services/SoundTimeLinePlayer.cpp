/*
 * Reads a voice script from CSV text into timeline lines and keeps the one player instance of each
 * engine. ReadVoiceData turns each data row into a line, and DecodeSoundEffect splits that row's
 * last used column into timed sounds. Bad input is reported and skipped or replaced by a default,
 * so one faulty cell does not stop the rest. A TimeLineScheduler then queues the lines it is
 * given.
 */
#include "game/services/SoundTimeLinePlayer.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Reflection.h"
#include "game/services/CSV.h"

namespace game {

namespace {
struct PlayerState {
    engine::Ref<SoundTimeLinePlayer> m_instance;
};
PlayerState& S() { return engine::PerEngine<PlayerState>(); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Keeps empty pieces: "a;;b;" gives "a", "", "b", "". The result has at least one piece, even for
// empty input.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

bool RowIsBlank(const CSV::Row& row) {
    for (const std::string& f : row)
        if (!Trim(f).empty()) return false;
    return true;
}
}  // namespace

SoundTimeLinePlayer::TimeLineScheduler::TimeLineScheduler(std::vector<TimeLineData> lines) : datas(std::move(lines)) {
    // Walks `datas`, since `lines` has been moved from by now.
    for (const TimeLineData& d : datas) _timeLineQueue.push(d);
}

SoundTimeLinePlayer* SoundTimeLinePlayer::Instance() {
    // The new component enters the slot through its own Awake, so the return below relies on Awake
    // having run within AddComponent.
    if (!S().m_instance) engine::GameObject::Create()->AddComponent<SoundTimeLinePlayer>();
    return S().m_instance.get();
}

void SoundTimeLinePlayer::Awake() {
    // The latest instance to awake takes the slot, without a check for an earlier one.
    S().m_instance = this;
    gameObject()->name("[SoundTimeLinePlayer]");
}

void SoundTimeLinePlayer::OnDestroy() {
    // Clears the slot only if it still holds this instance, so an older player's end does not drop
    // a newer one.
    if (S().m_instance.get() == this) S().m_instance.reset();
}

// from_chars accepts neither leading blanks nor a "+", so both are removed first. The whole text
// must be used up: "1.5" passes, "1.5s" fails. `out` is written only on success.
bool SoundTimeLinePlayer::ParseDecimal(const std::string& s, float& out) {
    std::string t = Trim(s);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = v;
    return true;
}

std::vector<SoundTimeLinePlayer::SoundEffect> SoundTimeLinePlayer::DecodeSoundEffect(const std::string& soundeffect) {
    std::vector<SoundEffect> list;
    if (Trim(soundeffect).empty()) return list;
    for (const std::string& entry : Split(soundeffect, ';')) {
        // A trailing ";" leaves an empty entry: nothing to play, nothing to report.
        if (Trim(entry).empty()) continue;
        // "0.5,a;1,b" gives two sounds, a at 0.5 and b at 1. Pieces after the second are ignored.
        std::vector<std::string> pieces = Split(entry, ',');
        SoundEffect se;
        if (pieces.size() < 2 || !ParseDecimal(pieces[0], se.delay) || Trim(pieces[1]).empty()) {
            engine::Debug::LogWarning("SoundTimeLinePlayer: malformed sound entry \"" + entry +
                                      "\", expected delay,path");
            continue;
        }
        se.path = Trim(pieces[1]);
        list.push_back(std::move(se));
    }
    return list;
}

std::vector<SoundTimeLinePlayer::TimeLineData> SoundTimeLinePlayer::ReadVoiceData(const std::string& csvString) {
    std::vector<TimeLineData> lines;
    std::vector<CSV::Row> rows = CSV::Decode(csvString);
    // Row 0 holds the column titles. Warnings use the same count, so "row 1" is the first data
    // row.
    for (size_t r = 1; r < rows.size(); ++r) {
        CSV::Row row = rows[r];
        if (RowIsBlank(row)) continue;
        const std::string where = "SoundTimeLinePlayer: row " + std::to_string(r);
        if (row.size() < size_t(kColumns)) {
            engine::Debug::LogWarning(where + " has " + std::to_string(row.size()) + " of " +
                                      std::to_string(kColumns) + " columns; the missing ones read as empty");
        }
        // A script saved with CR LF line ends carries the CR in its last field.
        if (!row.empty() && !row.back().empty() && row.back().back() == '\r') row.back().pop_back();
        // Padding makes the reads up to row[8] valid, which needs kColumns to be at least 9. It
        // follows the CR removal, because afterwards the last field may be an added empty one.
        row.resize(std::max(row.size(), size_t(kColumns)));
        TimeLineData d;
        d.direction = row[0];
        d.role = row[1];
        // A blank delay keeps the default without a warning; only text that fails to parse is
        // reported.
        if (!Trim(row[2]).empty() && !ParseDecimal(row[2], d.delay)) {
            engine::Debug::LogWarning(where + ": delay \"" + row[2] + "\" is not a number; 0 is used");
            d.delay = 0;
        }
        d.filePath = row[3];
        d.text = row[4];
        d.animation = row[5];
        d.endAnimation = row[6];
        d.interaction = row[7];
        d.soundEffects = DecodeSoundEffect(row[8]);
        lines.push_back(std::move(d));
    }
    return lines;
}

REGISTER_COMPONENT(game::SoundTimeLinePlayer, Behaviour);

}  // namespace game

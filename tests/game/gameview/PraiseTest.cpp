// Praise words in turn, particle pools, the progress-bar run, the paint pen and
// the play count kept for the rating prompt.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/game/gameview/RecipeStage.h"

using engine::GameObject;
using engine::Vector3;
using gametest::RecipeStage;

namespace {

// Registers a short clip for each word, so that a praise leaves an entry in the list of heard
// sounds.
void AddVoices(RecipeStage& s) {
    for (const char* w : {"cool", "goodjob", "great", "nice", "wonderful", "amazing", "adorable", "yummy", "sweet",
                          "delicious", "tasty"})
        s.h.AddClip(std::string("vocal/") + w, 0.2f);
}

// Fourteen calls make two full rounds only while someVo holds seven words. If a word is added or
// removed, the call count must change with it.
TEST(PraiseTest, FourteenPraisesSpeakEveryWordTwiceInTableOrder) {
    RecipeStage s;
    AddVoices(s);
    for (int i = 0; i < 14; ++i) s.view->PlayAwardVo(false);
    s.h.RunFor(0.5f);
    auto heard = s.SoundsStartingWith("vocal/");
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round)
        for (auto& w : s.view->someVo) expected.push_back("vocal/" + w);
    EXPECT_EQ(heard, expected);
}

TEST(PraiseTest, CountedPraiseSharesTheIndexAndSkipsSilently) {
    RecipeStage s;
    AddVoices(s);
    // The interval is 3 and the index runs 0, 1, 2, 3, so the calls at 0 and 3 speak. The silent
    // calls advance the index too, which is why the second word heard is "nice" and not the one
    // right after "cool".
    for (int i = 0; i < 4; ++i) s.view->PlayAwardVoCount(3);
    s.h.RunFor(0.5f);
    EXPECT_EQ(s.SoundsStartingWith("vocal/"), (std::vector<std::string>{"vocal/cool", "vocal/nice"}));

    // A fresh stage starts its index at 0 again. Six calls of two kinds move the one shared index
    // to 6, and four of them speak.
    RecipeStage t;
    AddVoices(t);
    t.view->PlayAwardVo2Count();  // speaks (0 -> 1)
    t.view->PlayAwardVo2Count();  // odd: silent (-> 2)
    t.view->PlayAwardVo2Count();  // speaks (-> 3)
    t.view->PlayAwardVo(false);   // speaks (-> 4)
    t.view->PlayAwardVo(false);   // speaks (-> 5)
    t.view->PlayAwardVo2Count();  // odd: silent
    t.h.RunFor(0.5f);
    EXPECT_EQ(t.SoundsStartingWith("vocal/").size(), 4u);
    EXPECT_EQ(t.view->voIndexer, 6);

    t.view->PlayAwardVoCount(0);  // a zero interval praises instead of failing
    EXPECT_EQ(t.view->voIndexer, 7);
}

TEST(PraiseTest, TastingWordsOnOddRequestsAndMagicNeedsThePool) {
    RecipeStage s;
    AddVoices(s);
    // Requests one, three and five speak and the two between stay silent, which gives three words.
    for (int i = 0; i < 5; ++i) s.view->PlayEatableVo(false, 0);
    s.h.RunFor(0.3f);
    EXPECT_EQ(s.SoundsStartingWith("vocal/").size(), 3u);

    // The clips are registered before the pools are tried, so the silence below comes from the
    // empty pools and not from missing sounds.
    for (auto& m : s.view->randomSmallparticleSound) s.h.AddClip(m, 0.1f);
    s.view->PlayRandomMagic();
    s.view->PlayRandomSmallParticle({0, 0, 0});
    s.h.Step(1);
    EXPECT_TRUE(s.SoundsStartingWith("magic/").empty());

    auto* go = GameObject::Create("Spark");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // With play on awake off and the system stopped, isPlaying can only become true through the
    // call under test.
    ps->main().playOnAwake = false;
    ps->Stop();
    s.view->RandomSmallParticelList.push_back(ps);
    s.view->PlayRandomSmallParticle({1, 1, 0});
    s.h.Step(1);
    EXPECT_EQ(s.SoundsStartingWith("magic/").size(), 1u);
    EXPECT_TRUE(ps->isPlaying());
    // The particle is placed half a unit above the requested point: y = 1 becomes 1.5.
    EXPECT_EQ(go->transform()->position(), Vector3(1, 1.5f, 0));
}

TEST(PraiseTest, ParticlesByPathAndMissingChildAreHandled) {
    RecipeStage s;
    s.view->PlayParticleByPath("Nothing/Here", {0, 0, 0});  // no object: nothing
    s.view->StopParticleByPath("Nothing/Here");
    GameObject* holder = GameObject::Create("Holder");
    s.view->PlayOneselfParticle(holder->transform(), "Sparkle", {0, 0, 0});
    EXPECT_TRUE(s.h.HasLog("没挂粒子"));
    s.view->PlayRandomBigParticle({0, 0, 0});
    EXPECT_TRUE(s.h.HasLog("lizi"));
}

TEST(PraiseTest, HintsReachTheUIControllerThroughThePage) {
    RecipeStage s;
    GameObject* a = GameObject::Create("A");
    a->transform()->position({1, 2, 0});
    s.view->ShowClickHand(a->transform());
    EXPECT_TRUE(s.Shown("HandClickTip"));
    EXPECT_NEAR(s.Tip("HandClickTip")->transform()->position().x, 1, 1e-3f);
    s.view->ShowArcClick(Vector3(0, 0, 0));
    EXPECT_TRUE(s.Shown("ArcClickTip"));
    s.view->HideClickHand();
    s.view->HideArcClick();
    EXPECT_FALSE(s.Shown("HandClickTip") || s.Shown("ArcClickTip"));
}

TEST(PraiseTest, IndicatorRunFillsThenHidesAndRunsItsActionWithOneStarSound) {
    RecipeStage s;
    s.h.AddClip("magic/star1", 0.5f);
    s.h.AddClip("often/magic", 0.2f);
    // The bar is handed to the view here, before the run that needs it.
    s.view->indicator = s.bar;
    bool done = false;
    s.view->ShowIndicator("Timer", 1.0f, [&] { done = true; });
    EXPECT_TRUE(s.bar->mark->transform()->GetChild(0)->gameObject()->activeSelf());
    // Half of the one-second run should show a fill of about 0.5; the tolerance allows for frame
    // steps. At 1.1 s the closing sound has been heard, and by 1.5 s the bar is hidden and the
    // action has run.
    s.h.RunFor(0.5f);
    EXPECT_NEAR(s.bar->progress->fillAmount(), 0.5f, 0.03f);
    s.h.RunFor(0.6f);
    EXPECT_TRUE(s.h.Heard("often/magic"));
    s.h.RunFor(0.4f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.bar->background->gameObject()->activeSelf());
    EXPECT_EQ(s.Count("magic/star1"), 1);
}

TEST(PraiseTest, PlayCountIsStoredAndRestartGoesToTheMap) {
    RecipeStage s;
    EXPECT_EQ(s.view->GetPlayLvTimes(), 0);
    // The direct call adds one play and Restart adds another, so both the stored value and the
    // getter read 2.
    s.view->AddPlayLvTimes();
    s.view->Restart();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("myplaytime"), 2);
    EXPECT_EQ(s.view->GetPlayLvTimes(), 2);
}

// Counts the settings files that land in the data folder (each atomic save is
// one rename onto "settings.json"). The temporary file's creation is watched
// too: the kernel folds an event into an identical one just before it.
class SettingsWrites {
public:
    // Non-blocking mode lets Count drain the queue and return. With a blocking descriptor, its
    // last read would wait for an event that may never come.
    explicit SettingsWrites(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~SettingsWrites() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    // Reading removes the events from the queue, so a second call counts only the renames made
    // since the first.
    int Count() {
        int n = 0;
        // The records are read in place through a cast, so the buffer needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buf[4096];
        // One read may return several records. Once the queue is empty, read returns -1 and the
        // outer loop ends.
        for (ssize_t len; (len = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + len;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                // Creation events arrive too but are not counted; only a rename onto the exact
                // file name is one save.
                if ((ev->mask & IN_MOVED_TO) && ev->len && std::strcmp(ev->name, "settings.json") == 0) ++n;
                // Records vary in length: a fixed header, then ev->len bytes of name with its
                // padding. Stepping by the header alone would land inside the name.
                p += sizeof(inotify_event) + ev->len;
            }
        return n;
    }

private:
    int fd_;
};

TEST(PraiseTest, RestartSavesThePlayAndItsCompletionInOneWrite) {
    RecipeStage s;
    engine::PlayerPrefs::SetInt("myplaytime", 1);
    engine::PlayerPrefs::SetInt("lv_complete_count", 4);
    // The starting values 1 and 4 are saved before the watch begins, so this write is not counted.
    // Restart must then bring them to 2 and 5 together.
    engine::PlayerPrefs::Save();
    SettingsWrites writes(s.h.dataDir());
    ASSERT_TRUE(writes.watching());
    s.view->Restart();
    EXPECT_EQ(writes.Count(), 1);
    std::string saved;
    // The file itself is read, because PlayerPrefs could answer from memory and hide a value that
    // never reached the disk.
    engine::ReadFileBytes(engine::PlayerPrefs::FilePath(), saved);
    EXPECT_NE(saved.find("\"myplaytime\": 2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"lv_complete_count\": 5"), std::string::npos) << saved;
}

}  // namespace

#include "game/tools/CanvasDrag.h"
#include "game/tools/PaintCompleteChecker.h"
#include "game/tools/RenderTexturePainter.h"
#include "game/tools/ScribbleTool.h"
#include "tests/game/tools/PaintTestKit.h"

namespace {

// A small project with the layer, tags and scene the stage uses, plus two generated pictures. The
// source picture is 64 by 32, the same size as the painter made in the test.
gametest::TempContent& PenContent() {
    static gametest::TempContent* c = [] {
        auto* t = new gametest::TempContent();
        t->Write("project.json", R"({"layers": {"5": "UI"}, "tags": ["Canvas", "MainCamera"], "scenes": ["Empty"]})");
        t->Write("Resources/Pens/pen.pic.json", R"({"size": [40, 60], "color": "#FF0000"})");
        t->Write("Resources/Pens/source.pic.json", R"({"size": [64, 32], "color": "#00FF00"})");
        return t;
    }();
    return *c;
}

TEST(PraiseTest, PaintPenGlidesInWithItsPictureAndGoesAwayWhenDone) {
    RecipeStage s(PenContent().Options());
    s.h.AddClip("vocal/cool", 0.3f);
    auto* painter = painttest::MakePainter("Canvas2", game::PaintType::Scribble, 64, 32);
    painter->gameObject()->AddComponent<game::PaintCompleteChecker>();
    // Painter and pen both start inactive, so the checks after ShowPaintPen show that it activates
    // the two of them.
    painter->gameObject()->SetActive(false);
    GameObject* penObject = RecipeStage::Ui("Pen", s.canvas->transform());
    penObject->AddComponent<engine::Image>();
    penObject->AddComponent<game::CanvasDrag>();
    auto* pen = penObject->AddComponent<game::ScribbleTool>();
    pen->painterCanvas = painter;
    penObject->SetActive(false);
    s.h.Step(1);

    s.view->ShowPaintPen(pen, "Pens/pen", "Pens/source", {0, 0, 0}, nullptr);
    EXPECT_TRUE(painter->gameObject()->activeSelf());
    EXPECT_TRUE(penObject->activeSelf());
    s.h.RunFor(0.5f);
    // The pen comes to rest at (1, 2) although {0, 0, 0} was passed, so that vector is not its
    // resting position.
    EXPECT_NEAR(penObject->transform()->position().x, 1, 1e-3f);
    EXPECT_NEAR(penObject->transform()->position().y, 2, 1e-3f);
    ASSERT_TRUE(pen->sourceTex);
    // Both sides must hold the same texture object, not just equal pictures.
    EXPECT_EQ(painter->sourceTexture(), pen->sourceTex.get());
    ASSERT_NE(penObject->GetComponent<engine::Image>()->sprite(), nullptr);
    EXPECT_TRUE(pen->drager()->enabled());

    // The flag is set by hand as if the pen had already reported completion. PaintComplete must
    // clear it and switch the painter off at once, while the pen takes up to 0.4 s to move away to
    // x = 10.
    pen->m_SendComplete = true;
    s.view->PaintComplete(pen);
    EXPECT_FALSE(pen->m_SendComplete);
    EXPECT_FALSE(painter->gameObject()->activeSelf());
    s.h.RunFor(0.4f);
    EXPECT_TRUE(s.h.Heard("vocal/cool"));
    EXPECT_NEAR(penObject->transform()->position().x, 10, 1e-3f);
    EXPECT_TRUE(pen->drager()->enabled());  // dragging allowed again once away
}

}  // namespace

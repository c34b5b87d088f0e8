/*
 * Checks picture encoding and decoding, and the loading of pictures that are only described in
 * JSON. The codec tests send textures through PNG and JPEG and compare pixels, with row order
 * checked because textures count rows from the bottom and files from the top. The placeholder
 * tests write descriptions into a temporary content folder, start a Harness on it and load by
 * resource name. The folder must be filled before a resource is loaded from it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "RenderTestUtil.h"
#include "engine/io/Resources.h"
#include "engine/render/ImageCodec.h"
#include "engine/testing/Harness.h"

using engine::Color32;
using engine::Texture2D;

namespace {

// Red grows with x and green with y, so swapped axes, flipped rows or exchanged channels change
// the picture.
Texture2D* Gradient(int w, int h, bool alpha) {
    auto* t = new Texture2D(w, h, alpha ? engine::TextureFormat::RGBA32 : engine::TextureFormat::RGB24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, engine::Color(x / float(w), y / float(h), 0.5f, alpha ? (x + y) / float(w + h) : 1.0f));
    t->Apply();
    return t;
}

// A content folder of its own for the picture loaders.
struct Content {
    std::filesystem::path root;
    // The process number in the folder name keeps test processes running at the same time apart.
    Content() {
        root = std::filesystem::temp_directory_path() / ("icepop-pics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources" / "Pics");
        Write("project.json", R"({"sortingLayers": ["Default"], "scenes": []})");
    }
    // The error code version of remove_all is used so that a failed cleanup does not throw out of
    // the destructor.
    ~Content() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Opening a file creates no folders, so rel must lie in a folder made by the constructor. The
    // temporary stream closes at the end of the statement, and the text is then ready to be read.
    void Write(const std::string& rel, const std::string& text) const {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    engine::testing::HarnessOptions Options() const {
        engine::testing::HarnessOptions o;
        o.contentRoot = root.string();
        return o;
    }
};

}  // namespace

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixelAndTheUpperRowOnTop) {
    engine::testing::Harness h;
    Texture2D* src = Gradient(13, 7, true);
    src->SetPixel(0, 0, engine::Color(1, 0, 0, 1));  // bottom left
    std::string png = src->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // Starts at another size, so the checks below show that LoadImage takes its size from the
    // file.
    auto* back = new Texture2D(2, 2);
    ASSERT_TRUE(back->LoadImage(png));
    ASSERT_EQ(back->width(), 13);
    ASSERT_EQ(back->height(), 7);
    // PNG loses nothing, so all 13 * 7 pixels of four bytes each must match exactly.
    EXPECT_TRUE(std::memcmp(back->data(), src->data(), 13 * 7 * 4) == 0);

    // In the file, the bottom-left pixel is the first of the last row.
    png_image img;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the chosen format.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rows.data(), 0, nullptr));
    // Skips six rows of 13 pixels with four bytes each, 312 bytes, to reach the seventh and last
    // row.
    const uint8_t* last = rows.data() + 6 * 13 * 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 0);
    EXPECT_EQ(last[3], 255);

    // RGB24 pictures are written without alpha and read back opaque.
    Texture2D* rgb = Gradient(5, 5, false);
    auto* rgbBack = new Texture2D(1, 1);
    ASSERT_TRUE(rgbBack->LoadImage(rgb->EncodeToPNG()));
    EXPECT_EQ(rgbBack->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(rtest::TexPixel(rgbBack, 4, 4).a, 255);
}

TEST(ImageCodecTest, JpegRoundTripStaysWithinTolerance) {
    engine::testing::Harness h;
    Texture2D* src = Gradient(32, 24, false);
    // A bright top row makes a vertical flip plain: the gradient's bottom row has no green, so a
    // flipped picture would fail the check on row 23.
    for (int x = 0; x < 32; ++x) src->SetPixel(x, 23, engine::Color(1, 1, 1, 1));  // a white top row
    src->Apply();
    std::string jpg = src->EncodeToJPG(90);
    ASSERT_GT(jpg.size(), 100u);
    EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
    auto* back = new Texture2D(2, 2);
    ASSERT_TRUE(back->LoadImage(jpg));
    ASSERT_EQ(back->width(), 32);
    ASSERT_EQ(back->height(), 24);
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            Color32 a = rtest::TexPixel(src, x, y), b = rtest::TexPixel(back, x, y);
            for (int d : {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) {
                worst = std::max(worst, d);
                sum += d;
            }
            EXPECT_EQ(b.a, 255);
        }
    // JPEG is lossy, so both the average over 32 * 24 * 3 = 2304 samples and the single worst
    // difference are limited. The average alone would let a few badly wrong pixels pass.
    EXPECT_LT(sum / (32 * 24 * 3), 3.0);
    EXPECT_LT(worst, 24);
    EXPECT_GT(rtest::TexPixel(back, 16, 23).g, 230) << "the top row stays on top";
    // Lower quality makes smaller files.
    EXPECT_LT(src->EncodeToJPG(10).size(), jpg.size());
}

TEST(ImageCodecTest, BrokenBytesAreRefusedAndTheTextureKept) {
    engine::testing::Harness h;
    Texture2D* t = rtest::Solid(3, 3, Color32(1, 2, 3, 4));
    std::string png = t->EncodeToPNG();
    // Plain text, half a PNG, and the start of a JPEG with nothing after it. The last one gives
    // its length because it ends in a zero byte, which a plain C string would lose.
    for (const std::string& bad : {std::string("hello"), png.substr(0, png.size() / 2), std::string("\xFF\xD8\xFF\x00", 4)}) {
        EXPECT_FALSE(t->LoadImage(bad));
        EXPECT_EQ(t->width(), 3);
        EXPECT_EQ(rtest::TexPixel(t, 2, 2), Color32(1, 2, 3, 4));
    }
    // One logged error for each refused input, counted before DecodeImage is tried directly.
    EXPECT_EQ(h.ErrorCount(), 3);
    engine::DecodedImage img;
    std::string error;
    EXPECT_FALSE(engine::DecodeImage("", img, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlaceholderPictureTest, PicJsonIsDrawnWhenNoPictureExists) {
    // Declared before the Harness and so destroyed after it: the folder outlasts the engine that
    // reads from it.
    Content c;
    c.Write("Resources/Pics/box.pic.json",
            R"({"size": [40, 20], "color": "#FF0000", "background": [0, 0, 1, 1], "shape": "circle", "label": "Hi",
                "pixelsPerUnit": 50, "pivot": [0.5, 0]})");
    engine::testing::Harness h(c.Options());
    auto* sprite = engine::Resources::Load<engine::Sprite>("Pics/box");
    ASSERT_NE(sprite, nullptr);
    Texture2D* t = sprite->texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 20);
    EXPECT_EQ(rtest::TexPixel(t, 0, 0), Color32(0, 0, 255, 255)) << "outside the circle: the background";
    EXPECT_EQ(rtest::TexPixel(t, 20, 2), Color32(255, 0, 0, 255)) << "inside the circle, below the label";
    int label = 0;  // the label's pixels (smoothed into the fill at their edges) inside the circle
    // The window is the 16 x 10 pixels around the centre, well inside the circle, so anything that
    // is not pure red there belongs to the label.
    for (int y = 5; y < 15; ++y)
        for (int x = 12; x < 28; ++x)
            if (rtest::TexPixel(t, x, y) != Color32(255, 0, 0, 255)) ++label;
    EXPECT_GT(label, 10);
    EXPECT_NEAR(sprite->pixelsPerUnit(), 50, 1e-6);
    // 40 pixels at 50 pixels per unit make 0.8 units.
    EXPECT_NEAR(sprite->bounds().size().x, 0.8f, 1e-5);
    EXPECT_NEAR(sprite->bounds().min().y, 0.0f, 1e-5) << "pivot at the bottom";
    // Loading the same name as a texture gives the very object the sprite uses, not a second copy.
    EXPECT_EQ(engine::Resources::Load<Texture2D>("Pics/box"), t) << "one texture, shared";
}

TEST(PlaceholderPictureTest, SheetEntriesBecomeSpritesAndARealPictureWins) {
    Content c;
    c.Write("Resources/Pics/sheet.pic.json",
            R"({"size": [64, 32], "color": [0, 1, 0, 1],
                "sprites": [{"name": "a", "rect": [0, 0, 32, 32]}, {"name": "b", "rect": [32, 0, 32, 32], "pivot": [0, 0]}]})");
    c.Write("Resources/Pics/real.pic.json", R"({"size": [8, 8], "color": "#00FF00", "filter": "point"})");
    {
        engine::testing::Harness h;
        // The picture is 4 x 2 while its description says 8 x 8, so the width loaded later tells
        // which of them was used. This Harness ends with the block, before the one under test
        // starts.
        Texture2D* png = rtest::Solid(4, 2, Color32(9, 9, 9, 255));
        c.Write("Resources/Pics/real.png", png->EncodeToPNG());
    }
    engine::testing::Harness h(c.Options());
    auto sprites = engine::Resources::LoadAll<engine::Sprite>("Pics/sheet");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1]->name(), "b");
    EXPECT_EQ(sprites[1]->rect(), engine::Rect(32, 0, 32, 32));
    EXPECT_EQ(sprites[1]->normalizedPivot(), engine::Vector2(0, 0));
    // Both entries are cut from one picture, so the sheet is held once however many sprites it
    // has.
    EXPECT_EQ(sprites[0]->texture(), sprites[1]->texture());

    Texture2D* real = engine::Resources::Load<Texture2D>("Pics/real");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->width(), 4);
    EXPECT_EQ(rtest::TexPixel(real, 1, 1), Color32(9, 9, 9, 255));
    EXPECT_EQ(real->filterMode(), engine::FilterMode::Point) << "the description's settings still apply";
}

TEST(PlaceholderPictureTest, MalformedDescriptionsLogAndFallBack) {
    Content c;
    c.Write("Resources/Pics/broken.pic.json", "{ not json");
    c.Write("Resources/Pics/odd.pic.json", R"({"size": [-5, 99999], "color": "purple?"})");
    engine::testing::Harness h(c.Options());
    EXPECT_EQ(engine::Resources::Load<engine::Sprite>("Pics/broken"), nullptr);
    // Either a counted error or a log line naming the file is enough; the check does not fix
    // which.
    EXPECT_GE(h.ErrorCount() + h.CountLogs("broken"), 1);
    Texture2D* odd = engine::Resources::Load<Texture2D>("Pics/odd");
    ASSERT_NE(odd, nullptr);
    // Sizes out of range are brought to the nearest limit instead of refusing the picture: -5
    // becomes 1 and 99999 becomes 4096.
    EXPECT_EQ(odd->width(), 1);
    EXPECT_EQ(odd->height(), 4096);
    EXPECT_TRUE(h.HasLog("size out of range"));
    EXPECT_TRUE(h.HasLog("bad colour"));
    EXPECT_EQ(engine::Resources::Load<Texture2D>("Pics/missing"), nullptr);
}

/*
 * Prepares decoration icon bars in two independent ways. StartCheck walks over bars that already
 * exist and gives each icon its name, scale, background, picture and selection frame, all derived
 * from the bar's name and the icon's position. CreateIcons instantiates a template bar, hands it a
 * configuration and calls LoadIcons, which drops the icons without a cached picture and resizes
 * the bar to those left. Both depend on child order, so reordering children changes which picture
 * an icon gets.
 */
#include "game/gameview/IconBarChecker.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/gameview/LayoutGroups.h"
#include "game/services/SpriteLoader.h"
#include "game/tools/TouchComponents.h"

namespace game {

namespace {

// Accepts null, so the result of a child lookup that found nothing can be passed straight in.
engine::Image* ImageOf(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr; }

}  // namespace

// ---- IconBarChecker ----------------------------------------------------------------

void IconBarChecker::Data::Describe(engine::TypeInfo<Data>& t) {
    t.Field("iconsParent", &Data::iconsParent)
        .Field("iconNamePrefix", &Data::iconNamePrefix)
        .Field("iconurl", &Data::iconurl)
        .Field("offset", &Data::offset);
}

void IconBarChecker::Awake() { gameObject()->name("[IconBarChecker]"); }

// Handles each bar on its own: one without an icon group is logged and skipped. It sets fixed
// values and adds nothing, so running it again gives the same names and scales.
void IconBarChecker::StartCheck() {
    if (datas.empty()) return;
    const engine::Vector3 scale{targetScale, targetScale, targetScale};
    for (const Data& data : datas) {
        engine::GameObject* bar = data.iconsParent.get();
        if (!bar) {
            engine::Debug::LogWarning("IconBarChecker: a bar without its icon group");
            continue;
        }
        const std::string barName = bar->name();
        engine::Transform* parent = bar->transform();
        for (int j = 0; j < parent->childCount(); ++j) {
            engine::Transform* icon = parent->GetChild(j);
            engine::GameObject* go = icon->gameObject();
            if (engine::Image* bgImage = ImageOf(icon)) {
                bgImage->sprite(bgSprite.get());
                bgImage->SetNativeSize();
            }
            // The name must be set before the picture is loaded, because the path contains it. In
            // a bar called "hat", icon 2 becomes "hat_2" and loads "EatDec/hat/2/icon_hat_2".
            go->name(barName + "_" + std::to_string(j));
            icon->localScale(scale);
            // The touch effect keeps a base scale of its own, which has to match the scale just
            // given to the icon.
            if (auto* touch = go->GetComponent<UITouchScale>()) touch->baseScale = scale;
            auto* toggle = go->GetComponent<engine::Toggle>();
            if (toggle) toggle->transition(engine::Selectable::Transition::SpriteSwap);
            // Such an icon has already been renamed, scaled and given its background; only its
            // frame and picture are left out, and the loop goes on to the next one.
            if (icon->childCount() < 2) {
                engine::Debug::LogError("IconBarChecker: icon " + go->name() + " needs a frame and a picture child");
                continue;
            }
            engine::Image* frame = ImageOf(icon->GetChild(0));
            engine::Image* picture = ImageOf(icon->GetChild(1));
            // Icon 0 shows the head without a selection frame. Its picture gets 0.8 of
            // `targetScale`, so 0.8 when that is 1, and as a child it is scaled by the icon as
            // well.
            if (j == 0) {
                if (frame) frame->enabled(false);
                if (picture) {
                    picture->enabled(true);
                    picture->sprite(headSprite.get());
                    picture->SetNativeSize();
                    const float s = targetScale * 0.8f;
                    picture->transform()->localScale({s, s, s});
                }
                continue;
            }
            if (picture) {
                // An empty picture in the scene is only reported; the sprite is loaded by name
                // either way.
                if (!picture->sprite()) engine::Debug::LogError("wrongname!!! " + go->name());
                picture->sprite(SpriteLoader::LoadSprite("EatDec/" + barName + "/2/icon_" + go->name()));
                picture->SetNativeSize();
            }
            // The frame is made visible and white before it becomes the toggle's graphic, so that
            // from then on the toggle alone decides whether it shows.
            if (frame) {
                frame->sprite(chooseIcon.get());
                frame->enabled(true);
                frame->color(engine::Color::white());
                frame->SetNativeSize();
                if (toggle) toggle->graphic(frame);
            }
        }
        engine::Debug::Log("IconBarChecker: " + barName + " set up");
    }
}

void IconBarChecker::Describe(engine::TypeInfo<IconBarChecker>& t) {
    t.Field("datas", &IconBarChecker::datas)
        .Field("chooseIcon", &IconBarChecker::chooseIcon)
        .Field("targetScale", &IconBarChecker::targetScale)
        .Field("headSprite", &IconBarChecker::headSprite)
        .Field("bgSprite", &IconBarChecker::bgSprite)
        .Field("levelNum", &IconBarChecker::levelNum);
    t.Message("StartCheck", &IconBarChecker::StartCheck);
}

// ---- DyIcons -------------------------------------------------------------------------

DyIcons* DyIcons::CreateIcons(DyIconsConfig config, engine::Transform* p) {
    const char* name = config.dir == Direction::Vertical ? "DyIconsV" : "DyIconsH";
    auto* tmpl = engine::Resources::Load<engine::GameObject>(name);
    if (!tmpl) {
        engine::Debug::LogError(std::string("DyIcons: the template ") + name + " is missing");
        return nullptr;
    }
    if (!p) {
        engine::GameObject* canvas = engine::GameObject::FindWithTag("Canvas");
        p = canvas ? canvas->transform() : nullptr;
    }
    engine::GameObject* bar = engine::Instantiate(tmpl, p, false);
    bar->transform()->localScale({1, 1, 1});
    // The bar starts at x = -2000 and nothing in this method moves it from there, so the caller
    // has to place it.
    bar->transform()->localPosition({-2000, 0, 0});
    auto* icons = bar->GetComponent<DyIcons>();
    if (!icons) {
        engine::Debug::LogError(std::string("DyIcons: the template ") + name + " has no DyIcons");
        // The instance already exists at this point and would stay in the scene if it were not
        // destroyed.
        engine::Object::Destroy(bar);
        return nullptr;
    }
    // The name is read before the move on the next line empties `config`, and LoadIcons comes last
    // because it works from the stored copy.
    icons->gameObject()->name(config.iconListName);
    icons->config = std::move(config);
    icons->LoadIcons();
    return icons;
}

// Numbers the icons from 1 by child position and looks each up in the cache. Run it once per new
// bar: removal closes the gaps, so a second run would look up the remaining icons under different
// numbers.
void DyIcons::LoadIcons() {
    engine::Transform* self = transform();
    std::vector<engine::GameObject*> removed;
    for (int b = 1; b <= self->childCount(); ++b) {
        engine::Transform* icon = self->GetChild(b - 1);
        engine::Transform* display = icon->Find(config.displayIconName);
        engine::Image* image = ImageOf(display);
        // With atlas "food" and prefix "item_", the third child looks for "food/item_3".
        const std::string key = config.atlasName + "/" + config.spriteNamePrefix + std::to_string(b);
        auto it = config.cachedSprites.find(key);
        if (it != config.cachedSprites.end() && it->second && image) {
            image->sprite(it->second.get());
            image->SetNativeSize();
        } else {
            // An icon is also dropped when its display child or the image on it is missing, even
            // if the sprite is cached.
            removed.push_back(icon->gameObject());
        }
    }
    // Destroying inside the loop would shift the children and their numbers. It has to be
    // immediate because the child count read below must cover only the icons that stay.
    for (engine::GameObject* go : removed) engine::Object::DestroyImmediate(go);

    auto* rt = engine::ComponentCast<engine::RectTransform>(self);
    auto* layout = gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>();
    const int c = self->childCount();
    if (!rt || c == 0) return;  // a bar left without icons keeps its size
    auto* first = engine::ComponentCast<engine::RectTransform>(self->GetChild(0));
    if (!first) return;
    // The first icon's size stands for all of them, and each icon adds one spacing, the last
    // included. Four icons 100 high with spacing 10 and padding 5 + 5 give (10 + 100) * 4 + 10 =
    // 450.
    const float s = layout ? layout->spacing : 0.0f;
    if (config.dir == Direction::Vertical) {
        const float margins = layout ? static_cast<float>(layout->padding.top + layout->padding.bottom) : 0.0f;
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, (s + first->rect().height) * c + margins);
    } else {
        const float margins = layout ? static_cast<float>(layout->padding.left + layout->padding.right) : 0.0f;
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, (s + first->rect().width) * c + margins);
    }
    // Comes after the resize so that the icons are arranged in the bar's final size.
    if (layout) layout->Arrange();
}

void DyIcons::Describe(engine::TypeInfo<DyIcons>& t) { t.Message("LoadIcons", &DyIcons::LoadIcons); }

}  // namespace game

REGISTER_COMPONENT(game::IconBarChecker, Behaviour);
REGISTER_COMPONENT(game::DyIcons, Behaviour);

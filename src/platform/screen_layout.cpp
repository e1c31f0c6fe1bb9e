#include "platform/screen_layout.h"

#include <algorithm>
#include <set>

#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr {

Button* Screen::buttonAt(float x, float y) const {
    for (const auto& w : widgets)
        if (w.kind == ScreenWidget::Kind::Button && w.rect.contains(x, y)) return w.button.get();
    return nullptr;
}

namespace {

// A canvas group with alpha 0 hides its subtree; one that is not interactable greys buttons.
bool hiddenByGroup(const SceneObject& o, bool& interactable) {
    interactable = true;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
            if (g->alpha <= 0.001f) return true;
            if (!g->interactable) interactable = false;
        }
    return false;
}

const Text* labelFor(const SceneObject& o) {
    if (auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled()) return t;
    for (auto* t : o.getComponentsInChildren<Text>(false))
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
}

}  // namespace

Screen layoutScreen(World& world, const ScreenLayoutOptions& opt) {
    Screen screen;
    screen.title = world.scenes().activeName();
    const float uiWidth = opt.width * (1 - opt.mapFraction);
    float x = opt.margin, y = opt.margin + opt.rowHeight;  // the first row holds the title
    auto place = [&](ScreenWidget w) {
        if (y + opt.rowHeight > opt.height - opt.margin) {
            y = opt.margin + opt.rowHeight;
            x += opt.columnWidth;
        }
        w.rect = {x, y, opt.columnWidth - opt.margin, opt.rowHeight - 6};
        y += opt.rowHeight;
        if (x + opt.columnWidth <= uiWidth + opt.margin) screen.widgets.push_back(std::move(w));
    };

    std::set<const Text*> used;  // labels already shown on a button
    for (SceneObject* o : world.objects()) {
        if (!o || !o->activeInHierarchy()) continue;
        bool interactable = true;
        if (hiddenByGroup(*o, interactable)) continue;
        if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Button;
            const Text* t = labelFor(*o);
            if (t) used.insert(t);
            w.text = t && !t->text.empty() ? t->text : o->name();
            w.enabled = b->interactable && interactable;
            w.button = b;
            place(std::move(w));
            continue;
        }
        if (auto* s = o->getComponent<Slider>(); s && s->isActiveAndEnabled()) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Bar;
            w.text = o->name();
            float span = s->maxValue - s->minValue;
            w.fill = span > 0 ? (s->value() - s->minValue) / span : 0;
            place(std::move(w));
        }
        if (auto* img = o->getComponent<Image>();
            img && img->isActiveAndEnabled() && img->fillAmount() < 1) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Bar;
            w.text = o->name();
            w.fill = img->fillAmount();
            place(std::move(w));
        }
        if (auto* t = o->getComponent<Text>();
            t && t->isActiveAndEnabled() && !t->text.empty() && !used.count(t)) {
            ScreenWidget w;
            w.text = t->text;
            place(std::move(w));
        }
    }

    // The map: every active tagged object, seen from above (x right, z up the screen).
    screen.mapArea = {uiWidth, opt.margin, opt.width - uiWidth - opt.margin,
                      opt.height - 2 * opt.margin};
    std::vector<std::pair<std::string, glm::vec3>> points;
    for (SceneObject* o : world.objects())
        if (o && o->activeInHierarchy() && o->tag() != "Untagged")
            points.push_back({o->tag() + ": " + o->name(), o->transform().position()});
    if (!points.empty()) {
        glm::vec2 lo{points[0].second.x, points[0].second.z}, hi = lo;
        for (auto& [_, p] : points) {
            lo = glm::min(lo, glm::vec2(p.x, p.z));
            hi = glm::max(hi, glm::vec2(p.x, p.z));
        }
        glm::vec2 span = glm::max(hi - lo, glm::vec2(1, 1));
        float scale = std::min((screen.mapArea.w - 40) / span.x, (screen.mapArea.h - 40) / span.y);
        glm::vec2 centre = (lo + hi) * 0.5f;
        glm::vec2 mid{screen.mapArea.x + screen.mapArea.w / 2,
                      screen.mapArea.y + screen.mapArea.h / 2};
        for (auto& [label, p] : points)
            screen.markers.push_back(
                {label, {mid.x + (p.x - centre.x) * scale, mid.y - (p.z - centre.y) * scale}});
    }
    return screen;
}

}  // namespace tr

/*
 * Turns the active UI components of a world into a flat list of widgets in window pixels, and its
 * tagged objects into markers on a map. layoutScreen runs Layout, which walks the scene tree from
 * the roots, hands an Inherited down by value and collects widgets that are then sorted by layer.
 * Boxes are worked out in reference pixels and scaled when a widget is emitted. Screen::buttonAt
 * reads the finished list from its end, so clicks follow the draw order. layoutRectOf applies the
 * same placement to one object without a walk.
 */
#include "platform/screen_layout.h"

#include <algorithm>
#include <set>

#include "platform/animator.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/ui.h"

namespace tr {

// The first widget from the top that is not a label, blocks raycasts and contains the point
// settles the click. Bars therefore stop a click just as images do, and a disabled button gives
// null instead of passing the click to a button beneath.
Button* Screen::buttonAt(float x, float y) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        const ScreenWidget& w = *it;
        if (w.kind == ScreenWidget::Kind::Label || !w.blocksRaycasts || !w.rect.contains(x, y))
            continue;
        return w.kind == ScreenWidget::Kind::Button && w.enabled ? w.button.get() : nullptr;
    }
    return nullptr;
}

namespace {

// What an object takes from the objects above it.
struct Inherited {
    ScreenRect box;       // the nearest rect above, reference pixels; the canvas at the top
    bool placed = false;  // some object above has a rect of its own
    float alpha = 1;      // canvas groups
    bool interactable = true;
    bool blocksRaycasts = true;
    // The highest layer of the rects so far, starting at 0: a child cannot sink below its parent,
    // and a negative layer counts as 0.
    int layer = 0;
    bool inSlider = false;  // images inside a slider are its fill, drawn by the bar
};

// The object's own active Text wins over those of its descendants. The result may hold empty text,
// in which case the button shows its object's name.
const Text* labelFor(const SceneObject& o) {
    if (auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled()) return t;
    for (auto* t : o.getComponentsInChildren<Text>(false))
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Gives null both for a missing component and for one that is inactive or disabled, so callers
// treat the two alike.
template <class T>
T* live(const SceneObject& o) {
    auto* c = o.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

std::string describePoint(glm::vec2 p) {
    return fmt::format("[{}, {}]", p.x, p.y);
}

// The rect `r` makes inside `parent`, reference pixels. Anchors given the wrong way round are
// read from the smaller to the larger.
ScreenRect placeIn(const UiRect& r, const ScreenRect& parent) {
    const glm::vec2 lo = glm::min(glm::vec2(r.anchorMin), glm::vec2(r.anchorMax));
    const glm::vec2 hi = glm::max(glm::vec2(r.anchorMin), glm::vec2(r.anchorMax));
    const glm::vec2 origin{parent.x, parent.y}, extent{parent.w, parent.h};
    const glm::vec2 a0 = origin + lo * extent, a1 = origin + hi * extent;
    // The size is added to the span between the anchors. Anchors 0 and 1 in a parent 1280 wide
    // with size -20 give a width of 1260; a size that would go negative becomes 0.
    const glm::vec2 size = glm::max(a1 - a0 + r.size, glm::vec2(0, 0));
    const glm::vec2 pivot = r.pivot;
    // The pivot picks a point in the anchor span and the same point in the box, and the offset
    // moves one from the other. Both anchors and the pivot at 0.5, no offset and a size of 160x40
    // in a 1280x720 parent give (640 - 80, 360 - 20) = (560, 340).
    const glm::vec2 at = a0 + pivot * (a1 - a0) + r.offset - pivot * size;
    return {at.x, at.y, size.x, size.y};
}

// Window pixels per reference pixel, and the canvas in reference pixels: the whole window.
struct Canvas {
    float scale = 1;
    ScreenRect box;
};

// The tighter axis sets the scale and the other gains reference pixels: a 1920x1440 window gives
// min(1.5, 2) = 1.5 and a canvas of 1280x960. A window without area gets scale 0 and the reference
// canvas, which avoids a division by zero.
Canvas canvasFor(const ScreenLayoutOptions& opt) {
    const float s = std::min(opt.width / kCanvasWidth, opt.height / kCanvasHeight);
    Canvas c;
    c.scale = s > 0 ? s : 0;
    c.box = {0, 0, c.scale > 0 ? opt.width / c.scale : kCanvasWidth,
             c.scale > 0 ? opt.height / c.scale : kCanvasHeight};
    return c;
}

// Good for one run: the flow position, the used captions and the collected widgets build up during
// the walk, and run moves the widgets out. The options are held by reference and must outlive the
// object.
class Layout {
  public:
    Layout(World& world, const ScreenLayoutOptions& opt) : world_(world), opt_(opt) {
        const Canvas c = canvasFor(opt);
        scale_ = c.scale;
        canvas_ = c.box;
        flowX_ = opt.margin;
        flowY_ = opt.margin + opt.rowHeight;  // the first row holds the title
    }

    Screen run() {
        Screen screen;
        screen.title = world_.scenes().activeName();
        screen.scale = scale_;
        Inherited top;
        top.box = canvas_;
        for (SceneObject* o : world_.roots())
            if (o) visit(*o, top);
        // Layers first, then scene order: the sort is stable.
        std::stable_sort(widgets_.begin(), widgets_.end(),
                         [](const Pending& a, const Pending& b) { return a.layer < b.layer; });
        for (auto& p : widgets_) {
            // Numbered after the sort, so z equals the widget's index in the final list.
            p.widget.z = static_cast<int>(screen.widgets.size());
            screen.widgets.push_back(std::move(p.widget));
        }
        return screen;
    }

  private:
    // The layer is needed only for sorting, so it travels beside the widget and is dropped
    // afterwards.
    struct Pending {
        ScreenWidget widget;
        int layer;
    };

    ScreenRect place(UiRect& r, const SceneObject& o, const ScreenRect& parent) {
        if ((r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y) &&
            !r.reportedInvertedAnchors) {
            // The flag sits on the component because a new Layout is made for each call of
            // layoutScreen; kept here, it would let the warning repeat every time.
            r.reportedInvertedAnchors = true;
            world_.log().warning(fmt::format(
                "UiRect on '{}': anchorMax {} lies left of or above anchorMin {}; the box runs "
                "between the two",
                o.path(), describePoint(r.anchorMax), describePoint(r.anchorMin)));
        }
        return placeIn(r, parent);
    }

    // The next free row of the fallback flow.
    ScreenRect flow() {
        // Starts a new column when the row would cross the bottom margin, unless the column is
        // still empty. With the default options and a canvas 720 high, rows start at y = 46 and
        // the 19th at 658; the next would end at 726, past 708, so it goes to x = 312, y = 46.
        if (flowY_ + opt_.rowHeight > canvas_.h - opt_.margin &&
            flowY_ > opt_.margin + opt_.rowHeight) {
            flowY_ = opt_.margin + opt_.rowHeight;
            flowX_ += opt_.columnWidth;
        }
        ScreenRect r{flowX_, flowY_, opt_.columnWidth - opt_.margin, opt_.rowHeight - 6};
        flowY_ += opt_.rowHeight;
        return r;
    }

    ScreenRect toWindow(const ScreenRect& r) const {
        return {r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_};
    }

    // Takes the box in reference pixels and converts it here. Font sizes are not touched, so
    // widgetsOf must have scaled them already.
    void emit(ScreenWidget w, SceneObject& o, const ScreenRect& box, const Inherited& in) {
        w.rect = toWindow(box);
        w.alpha = in.alpha;
        w.blocksRaycasts = in.blocksRaycasts;
        w.object = &o;
        widgets_.push_back({std::move(w), in.layer});
    }

    // The state comes in by value, so changes made here reach the children but not the siblings.
    // Each early return drops the whole subtree.
    void visit(SceneObject& o, Inherited in) {
        if (!o.activeInHierarchy()) return;
        // A canvas group with alpha 0 hides its subtree; one that is not interactable greys
        // buttons; one that does not block raycasts lets clicks through.
        if (auto* g = live<CanvasGroup>(o)) {
            if (g->alpha <= 0.001f) return;
            in.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            in.interactable = in.interactable && g->interactable;
            in.blocksRaycasts = in.blocksRaycasts && g->blocksRaycasts;
        }
        UiRect* rect = live<UiRect>(o);
        if (rect && !rect->shownInStates.empty()) {
            // The Animator must be on the same object as the rect. Without a live one, a rect that
            // lists states stays hidden along with everything below it.
            auto* animator = live<Animator>(o);
            const auto& states = rect->shownInStates;
            if (!animator ||
                std::find(states.begin(), states.end(), animator->currentState()) == states.end())
                return;
        }
        if (rect) {
            in.box = place(*rect, o, in.box);
            in.placed = true;
            in.layer = std::max(in.layer, rect->layer);
        }
        // Runs before the children are visited, so that they are drawn over their parent within a
        // layer and a button claims its caption before the walk reaches that Text.
        widgetsOf(o, in);
        // Set after the slider's own widgets are made, so it affects only what lies below.
        if (live<Slider>(o)) in.inSlider = true;
        for (SceneObject* c : o.children())
            if (c) visit(*c, in);
    }

    void widgetsOf(SceneObject& o, const Inherited& in) {
        auto* button = live<Button>(o);
        auto* slider = live<Slider>(o);
        auto* image = live<Image>(o);
        auto* text = live<Text>(o);
        if (text && (text->text.empty() || used_.count(text))) text = nullptr;
        if (in.inSlider && !button && !slider) image = nullptr;
        // Leaving before flow() keeps objects with nothing to draw from using up a row.
        if (!button && !slider && !image && !text) return;
        // Without a rect here or above, the widget takes the next row of the flow.
        const ScreenRect box = in.placed ? in.box : flow();

        if (button) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Button;
            if (const Text* t = labelFor(o)) {
                used_.insert(t);
                w.text = t->text;
                w.color = t->color;
                w.fontSize = static_cast<float>(t->fontSize) * scale_;
                w.alignment = t->alignment;
            }
            if (w.text.empty()) w.text = o.name();
            if (image) {
                w.tint = image->color;
                w.fill = image->fillAmount();
                w.sprite = image->sprite;
            }
            w.enabled = button->interactable && in.interactable;
            w.button = button;
            emit(std::move(w), o, box, in);
            // The button has already taken the object's text as its caption and the image as its
            // look, so neither is emitted again.
            return;
        }
        if (slider) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Bar;
            w.value = slider->value();
            w.minValue = slider->minValue;
            w.maxValue = slider->maxValue;
            const float span = slider->maxValue - slider->minValue;
            // A range of 10 to 30 with value 15 gives 5 / 20 = 0.25. Equal bounds give an empty
            // bar instead of a division by zero.
            w.fill = span != 0 ? std::clamp((w.value - slider->minValue) / span, 0.0f, 1.0f) : 0;
            // The fill image inside gives the bar its colour.
            for (auto* fillImage : o.getComponentsInChildren<Image>(false))
                if (fillImage->isActiveAndEnabled()) {
                    w.tint = fillImage->color;
                    break;
                }
            emit(std::move(w), o, box, in);
        } else if (image) {
            ScreenWidget w;
            w.kind = ScreenWidget::Kind::Image;
            w.tint = image->color;
            w.fill = image->fillAmount();
            w.sprite = image->sprite;
            emit(std::move(w), o, box, in);
        }
        // Emitted after the bar or image in the same box, so the stable sort keeps the text on
        // top.
        if (text) {
            ScreenWidget w;
            w.text = text->text;
            w.color = text->color;
            w.fontSize = static_cast<float>(text->fontSize) * scale_;
            w.alignment = text->alignment;
            emit(std::move(w), o, box, in);
        }
    }

    World& world_;
    const ScreenLayoutOptions& opt_;
    float scale_ = 1;
    ScreenRect canvas_;
    float flowX_ = 0, flowY_ = 0;
    std::set<const Text*> used_;  // labels already shown as a button's caption
    std::vector<Pending> widgets_;
};

}  // namespace

// Rects are gathered from the object upwards but applied from the outermost inwards, as each box
// is the parent of the next. Only the component's own enabled flag is checked; canvas groups and
// animator states play no part.
std::optional<ScreenRect> layoutRectOf(const SceneObject& o, const ScreenLayoutOptions& opt) {
    std::vector<const UiRect*> chain;  // nearest first
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* r = p->getComponent<UiRect>(); r && r->enabled()) chain.push_back(r);
    if (chain.empty()) return std::nullopt;
    const Canvas c = canvasFor(opt);
    ScreenRect box = c.box;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) box = placeIn(**it, box);
    return ScreenRect{box.x * c.scale, box.y * c.scale, box.w * c.scale, box.h * c.scale};
}

Screen layoutScreen(World& world, const ScreenLayoutOptions& opt) {
    Screen screen = Layout(world, opt).run();

    // The map: every active tagged object, seen from above (x right, z up the screen).
    const float uiWidth = opt.width * (1 - opt.mapFraction);
    // Options give the margin in reference pixels while the map is laid out in window pixels. At
    // 1280x720 the map starts at x = 844.8 and measures 423.2 by 696.
    const float margin = opt.margin * screen.scale;
    screen.mapArea = {uiWidth, margin, opt.width - uiWidth - margin, opt.height - 2 * margin};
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
        // At least one world unit per axis, so a single object or a straight row does not divide
        // by zero.
        glm::vec2 span = glm::max(hi - lo, glm::vec2(1, 1));
        // One scale for both axes keeps the proportions of the world; the 40 leaves 20 pixels free
        // on each side of the tighter axis.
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

// The cable laid over pulleys when its object is created.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "delivery/cable_links.h"
#include "delivery/runtime_cable_generator.h"
#include "manager_fixture.h"
#include "platform/physics/rigid_body.h"

namespace tr::game::test {
namespace {

// Lays a cable from two templates and a link count, then checks the links recorded, the bodies
// made and the points drawn. SetUp prepares the pulley and ring templates; lay puts CableLinks and
// RuntimeCableGenerator on one object, fills in the generator's fields and only then activates it,
// so the cable is laid during activation and can be read with no world step. Cables stay in the
// world between the cases of one test, so made, which counts live objects by name, is compared
// before and after.
class CableTest : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        pulley = std::make_shared<CodeTemplate>("Pulley", [](SceneObject& root) {
            root.setName("Pulley");
            root.addComponent<CableBody>();
        });
        // The ring has a body of its own but no cable body: the generator adds one.
        attachment = std::make_shared<CodeTemplate>("Ring", [](SceneObject& root) {
            root.setName("Ring");
            root.addComponent<RigidBody>()->isKinematic = true;
        });
    }
    CableLinks* lay(int links, bool withPulley = true, bool withRing = true) {
        SceneObject* o = node("Cable");
        auto* cable = o->addComponent<CableLinks>();
        auto* gen = o->addComponent<RuntimeCableGenerator>();
        // The number includes both end attachments: 25 asks for 2 rings and 23 pulleys.
        gen->numPulleys = links;
        gen->pulleyPrefab = withPulley ? pulley.get() : nullptr;
        gen->attachmentPrefab = withRing ? attachment.get() : nullptr;
        world.activateBuilt(*o);
        // Nothing here assigns gen->cable, so the generator has to find the CableLinks on its own
        // object.
        EXPECT_EQ(gen->cable.get(), cable);
        return cable;
    }
    int made(const char* name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise; an object already marked destroyed
        // does not count even if the world still lists it.
        for (auto* o : world.objects()) n += o->name() == name && !o->destroyed();
        return n;
    }
    std::shared_ptr<CodeTemplate> pulley, attachment;
};

TEST_F(CableTest, TheLinkCountsAreTwoAttachmentsAndThePulleysBetween) {
    struct Case {
        int links, attachments, pulleys;
    };
    for (const Case c : {Case{25, 2, 23}, Case{2, 2, 0}, Case{3, 2, 1}}) {
        SCOPED_TRACE(c.links);
        const int ringsBefore = made("Ring"), pulleysBefore = made("Pulley");
        CableLinks* cable = lay(c.links);
        // This has to stop the test on failure, because front() and back() below may not be called
        // on an empty list.
        ASSERT_EQ(static_cast<int>(cable->links.size()), c.links);
        EXPECT_EQ(cable->count(CableLinkType::Attachment), c.attachments);
        EXPECT_EQ(cable->count(CableLinkType::Rolling), c.pulleys);
        EXPECT_EQ(cable->links.front().type, CableLinkType::Attachment);
        EXPECT_EQ(cable->links.back().type, CableLinkType::Attachment);
        EXPECT_EQ(made("Ring") - ringsBefore, c.attachments);
        EXPECT_EQ(made("Pulley") - pulleysBefore, c.pulleys);
    }
}

TEST_F(CableTest, PulleysZigzagAndTheEndsHangWhereTheyShould) {
    CableLinks* cable = lay(25);
    const auto& links = cable->links;
    auto at = [&](size_t n) { return links[n].body->object().transform().position(); };
    EXPECT_EQ(at(0), glm::vec3(0, 0, 0));
    EXPECT_EQ(links[0].outAnchor, glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(links[0].body->getComponent<RigidBody>()->mass, 2.0f);
    for (size_t n = 1; n + 1 < links.size(); ++n) {
        SCOPED_TRACE(n);
        // Links 1 to 23 stand one metre apart in x: link 1 at (0.5, 3, 0), link 2 at (1.5, 0, 0),
        // link 23 at (22.5, 3, 0). Odd links are the high ones.
        EXPECT_EQ(at(n), glm::vec3(0.5f + static_cast<float>(n - 1), n % 2 == 1 ? 3 : 0, 0));
        EXPECT_EQ(links[n].orientation, n % 2 == 0);
    }
    // After the 23rd pulley the step is at x 23.5, height 0; the end hangs 10 m under it.
    EXPECT_EQ(at(24), glm::vec3(23.5f, -10, 0));
    EXPECT_EQ(links[24].inAnchor, glm::vec3(0, 0.5f, 0));
    const auto drawn = cable->points();
    ASSERT_EQ(drawn.size(), 25u);
    EXPECT_EQ(drawn.front(), glm::vec3(0, 0.5f, 0));
    // The drawn end is the link's position plus its anchor: -10 + 0.5 gives -9.5.
    EXPECT_EQ(drawn.back(), glm::vec3(23.5f, -9.5f, 0));
}

TEST_F(CableTest, AMissingTemplateOrTooFewLinksBuildNothing) {
    struct Case {
        bool pulley, ring;
        int links;
        bool logged;
    };
    // A missing template is passed over in silence, while a count below 2 with both templates
    // present is logged once.
    for (const Case c : {Case{false, true, 25, false}, Case{true, false, 25, false},
                         Case{true, true, 1, true}, Case{true, true, -4, true}}) {
        SCOPED_TRACE(std::to_string(c.pulley) + std::to_string(c.ring) + std::to_string(c.links));
        tr::log().clear();
        CableLinks* cable = lay(c.links, c.pulley, c.ring);
        EXPECT_TRUE(cable->links.empty());
        EXPECT_EQ(made("Ring") + made("Pulley"), 0);
        EXPECT_EQ(tr::log().count("numPulleys"), c.logged ? 1 : 0);
    }
}

}  // namespace
}  // namespace tr::game::test

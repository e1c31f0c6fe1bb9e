#pragma once
// The delivery runs' horse screen: five horses in a row, the camera shifted in front of the one
// shown. Horses are bought automatically, in order, as soon as the money is more than the next
// one's price (2K, 4K, 6K, 8K); "lockhorse" counts the horses bought. Select rides the shown
// horse if it is owned.

#include <array>
#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class MaterialChanger;
class SceneObject;
class Text;
}  // namespace tr

namespace tr::game {

class Horseselection : public Component {
  public:
    // Prices in thousands of money, by horse index; horse 0 is free.
    static constexpr std::array<int, 5> Prices{0, 2, 4, 6, 8};

    Ref<SceneObject> mainmenu;
    std::vector<Ref<SceneObject>> myHorses;  // one a horse, index 0 to 4
    Ref<SceneObject> select_btn;
    Ref<SceneObject> ShiftCamera;
    // The ridden horse's material: its set named MainTex<n> is the texture of horse n - 1.
    Ref<MaterialChanger> MainTexture;
    std::string MainTex1, MainTex2, MainTex3, MainTex4, MainTex5;
    Ref<Text> money_text;       // the shown horse's price, "Free" or "Owned"
    Ref<Text> totalmoney_text;  // the money the player has
    int i = 0;                  // the number of horses, taken before the first frame
    int count = 0;              // the horse shown
    int count2 = 0;             // the horse selected

    void next();
    void previous();
    void Select();
    void back();

    void onStart() override;
    void onUpdate() override;

  private:
    SceneObject* horse(int index) const;
    void placeCamera(int index, bool turn);
    void useTexture(int horseIndex);
    const std::string& texture(int horseIndex) const;
    bool warned_ = false;
};

}  // namespace tr::game

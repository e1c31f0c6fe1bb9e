#pragma once
// RiddenCoat: the coat of the delivery runs' horse. The ridden horse's material is one shared
// by every mission scene, so the coat chosen in the horse screen is what each mission's horse
// wears; the choice lasts as long as the app runs, as the shared material does. The horse
// carries this component with its coats (the material's set names) and the colour each coat
// draws in; at its start it dresses the horse's render hint in the chosen coat.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/value.h"

namespace tr::game {

class RiddenCoat : public Component {
  public:
    // The chosen set of the shared horse material, by name; empty until a horse is chosen,
    // and then the horse keeps its own look.
    static inline std::string chosen;

    std::vector<std::string> coats;  // the material's set names
    std::vector<Color> colors;       // the colour of each coat, in the same order

    // Dresses the horse in the chosen coat: its render hint's colour and, when the horse has a
    // MaterialChanger, that set. Returns false when the coat is unknown (one error line).
    bool apply();

    void onStart() override { apply(); }

    static void resetStatics() { chosen.clear(); }
};

}  // namespace tr::game

/*
 * Gives each Holder the name of the element it stands for.
 */
#include "SceneOperations.h"

namespace tuvralin {

std::string_view HolderName(Holder holder)
{
    switch (holder) {
    case Holder::Image2: return "Image2";
    case Holder::Image3: return "Image3";
    case Holder::Image5: return "Image5";
    case Holder::Image6: return "Image6";
    case Holder::Image7: return "Image7";
    case Holder::Image8: return "Image8";
    case Holder::Image9: return "Image9";
    case Holder::Image10: return "Image10";
    case Holder::Image11: return "Image11";
    }
    // Reached only by a Holder value outside the named members, which gets "?".
    return "?";
}

} // namespace tuvralin

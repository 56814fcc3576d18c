#pragma once

#include "LabelPainter.h"
#include "PixelBuffer.h"
#include "Scene.h"
#include "ScenePictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tuvralin::fixtures {

// Solid pictures of the real sizes, each in a colour of its own, so a test can tell from one
// pixel which element the scene shows there.
inline Pixel PlaceholderColour(Holder holder) { return Rgb(20 + 25 * static_cast<int>(holder), 60, 200); }

inline constexpr Pixel PlaceholderLadder = Rgb(255, 0, 0);

inline ScenePictures PlaceholderPictures()
{
    const struct {
        Holder holder;
        int width;
        int height;
    } sizes[] = {
        {Holder::Image2, 77, 126},  {Holder::Image3, 78, 126},   {Holder::Image5, 80, 125},
        {Holder::Image6, 79, 125},  {Holder::Image7, 78, 125},   {Holder::Image8, 150, 101},
        {Holder::Image9, 151, 101}, {Holder::Image10, 151, 100}, {Holder::Image11, 225, 80},
    };
    ScenePictures pictures;
    pictures.ladder = PixelBuffer({70, 384}, PlaceholderLadder);
    for (const auto& entry : sizes)
        pictures.Holder(entry.holder) = PixelBuffer({entry.width, entry.height}, PlaceholderColour(entry.holder));
    return pictures;
}

// A label painter without fonts: one black stroke a device pixel wide per character of the
// caption, two device pixels apart from the box's left edge, ten scene pixels tall. So a test
// sees where the text went, at which resolution, and how often it was drawn.
class StrokeLabelPainter final : public LabelPainter {
public:
    void DrawLabel(PixelBuffer& target, double left, double top, double ratio, std::string_view caption) override
    {
        ++calls;
        captions.emplace_back(caption);
        const int x0 = static_cast<int>(std::lround(left));
        const int y0 = static_cast<int>(std::lround(top));
        const int height = static_cast<int>(std::lround(10 * ratio));
        const int boxEnd = static_cast<int>(std::lround(left + Scene::Label1Area().width * ratio));
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const int x = x0 + 2 + 2 * static_cast<int>(i);
            if (x >= boxEnd)
                break;  // clipped to the box, as a real painter is
            target.Fill(Rect(x, y0, 1, height), Scene::TextColour);
        }
    }

    int calls = 0;
    std::vector<std::string> captions;
};

} // namespace tuvralin::fixtures

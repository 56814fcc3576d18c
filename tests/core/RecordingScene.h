#pragma once

#include "SceneOperations.h"
#include "WalkerState.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Records every scene operation as one readable line, in the order the core requests them.
// When it watches a state, it also notes that state at the moment a picture is given: the
// operations alone cannot show whether a rule moved the walker before or after its picture.
class RecordingScene final : public tuvralin::SceneOperations {
public:
    struct PictureGiven {
        std::string holder;
        std::int16_t posX;
        std::int16_t posY;
        std::int16_t frame;
    };

    void Watch(const tuvralin::WalkerState& state) { watched_ = &state; }

    void SetImage4Left(double twips) override { Record("Image4.Left " + Number(twips)); }
    void SetImage4Top(double twips) override { Record("Image4.Top " + Number(twips)); }
    void SetImage4Picture(tuvralin::Holder holder) override
    {
        Record("Image4.Picture " + std::string(tuvralin::HolderName(holder)));
        if (watched_)
            pictures_.push_back({std::string(tuvralin::HolderName(holder)), watched_->PosX, watched_->PosY,
                                 watched_->Frame});
    }
    void SetLabel1Caption(std::string_view text) override { Record("Label1.Caption " + std::string(text)); }
    void Line(double x1, double y1, double x2, double y2) override
    {
        Record("Line " + Number(x1) + " " + Number(y1) + " " + Number(x2) + " " + Number(y2));
    }

    std::vector<std::string> TakeOperations() { return std::exchange(operations_, {}); }
    std::vector<PictureGiven> TakePictures() { return std::exchange(pictures_, {}); }

private:
    static std::string Number(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    void Record(std::string operation) { operations_.push_back(std::move(operation)); }

    std::vector<std::string> operations_;
    const tuvralin::WalkerState* watched_ = nullptr;
    std::vector<PictureGiven> pictures_;
};

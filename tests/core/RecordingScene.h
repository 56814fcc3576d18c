#pragma once

#include "SceneOperations.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Records every scene operation as one readable line, in the order the core requests them.
class RecordingScene final : public tuvralin::SceneOperations {
public:
    void SetWalkerLeft(double twips) override { Record("Image4.Left " + Number(twips)); }
    void SetWalkerTop(double twips) override { Record("Image4.Top " + Number(twips)); }
    void SetWalkerPicture(tuvralin::Holder holder) override
    {
        Record("Image4.Picture " + std::string(tuvralin::HolderName(holder)));
    }
    void SetLabelCaption(std::string_view text) override { Record("Label1.Caption " + std::string(text)); }
    void Line(double x1, double y1, double x2, double y2) override
    {
        Record("Line " + Number(x1) + " " + Number(y1) + " " + Number(x2) + " " + Number(y2));
    }

    std::vector<std::string> TakeOperations() { return std::exchange(operations_, {}); }

private:
    static std::string Number(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    void Record(std::string operation) { operations_.push_back(std::move(operation)); }

    std::vector<std::string> operations_;
};

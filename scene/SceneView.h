#pragma once

#include <QWidget>

class Scene;

/// The client area: shows the scene's finished surface, one scene pixel per logical pixel.
/// On high-density displays each scene pixel becomes a block of device pixels, never blurred.
class SceneView final : public QWidget {
    Q_OBJECT
public:
    explicit SceneView(const Scene& scene, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Scene& scene_;
};

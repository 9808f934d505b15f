#pragma once

#include <QObject>

#include <glm/vec2.hpp>

namespace app::editor {

// An editor tool: what one left-button press in the 2D editor started. The view feeds it the
// pointer's movement until the release and then drops it; the tool does its end action in its
// destructor. GUI thread; held by the view in a shared pointer from press to release.
class ITool : public QObject
{
    Q_OBJECT

public:
    // The pointer moved by `delta` model points (y up).
    virtual void drag(glm::vec2 delta) = 0;
    // The cursor while the tool is active.
    virtual Qt::CursorShape cursorShape() const = 0;
};

} // namespace app::editor

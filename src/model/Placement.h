#pragma once

#include "model/PlacementRules.h"

#include <QTransform>

namespace Placement {

// The stamp's transform (turnAt) as the preview paints with it.
inline QTransform turnedAt(QPointF origin, int degrees, QPointF inner = {})
{
    const Turn turn = turnAt(origin, degrees, inner);
    return QTransform(turn.a, turn.b, turn.c, turn.d, turn.e, turn.f);
}

} // namespace Placement

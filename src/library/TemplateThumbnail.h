#pragma once

#include "util/Result.h"

#include <QImage>
#include <QString>

// The picture of a template in the template list: the resource picture
// "thumb" above the template's name, on a transparent 190 x 140 canvas.
namespace TemplateThumbnail {

inline constexpr int width = 190;
inline constexpr int height = 140;

// "%1/%2.png" in the templates folder.
QString thumbnailPath(const QString &templatesFolder, const QString &name);

QImage draw(const QString &name);
// Draws the thumbnail of name and writes it as PNG,
// atomically, replacing an existing one. A failure gives the system's reason
// and keeps the old file.
Done write(const QString &templatesFolder, const QString &name);

} // namespace TemplateThumbnail

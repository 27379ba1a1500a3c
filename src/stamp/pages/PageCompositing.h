#pragma once

#include "model/DecodedTemplate.h"
#include "model/PageSelection.h"
#include "util/Result.h"

#include <QString>

// Writing the watermarked copy of one PDF file: every page of the source,
// upright, with the stamp document drawn on the pages of the page range.
// The values are the stored stamp type numbers.
enum class StampType : int { Text = 0, Image = 1 };

// Stamps input into output (written atomically; the source is never
// changed). The messages of a failure go to standard error as well; a path
// that cannot be used at all fails as a BadArgument. The stamps are drawn in
// Brindle's watermark layer, before the page's content when the template
// says so. A text that names the page or the file gets a stamp per distinct
// text, made here (stampPath is then not read); sourceName is the file name
// it names, that of input when empty. A page list that names no page of
// input fails.
Done stampPages(const QString &input, const QString &output, const QString &stampPath, StampType stampType,
                const DecodedTemplate &stamp, const PageSelection &pageRange, const QString &sourceName = QString());

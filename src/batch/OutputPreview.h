#pragma once

#include "model/BatesNumbering.h"
#include "model/PageSelection.h"
#include "util/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The output preview: a page of the watermarked copy of a source as a viewer
// will show it. The copy is made in memory by the code that writes a job's
// copies, from the stamp documents a job makes of the template, in a
// stamping process as the window's jobs stamp (so a file that ends that
// process fails its preview alone, with the reason), and its page is drawn
// by the page rasteriser; so a watermark hidden, covered or cut off by the
// page shows so, and a file the job would fail shows why instead. Safe to
// call off the main thread.
namespace OutputPreview {

struct Request
{
    QString source;
    QString recordPath;
    PageSelection pageRange;
    // What a protected source opens with.
    QByteArray password;
    bool keepSignatures = false;
    // The Bates numbers of the file's stamped pages, from its first: asked
    // only for a text that shows them (counting reads the files before it);
    // the defaults' first number when unset.
    std::function<BatesNumbering()> batesNumbers;
    // How long the page may take to draw, after it is stamped.
    std::chrono::milliseconds timeLimit{10000};
    // A file expected to take more memory to stamp fails, as in the job;
    // the memory the process may take (MemoryLimit) when unset.
    std::optional<qint64> memoryLimit;
};

struct Page
{
    // The page at one pixel per point, or its devicePixelRatio smaller, as
    // PagePicture draws it.
    QImage picture;
    int number = 1; // from 1
    int count = 0;  // the file's pages
    // What stamping says of the file (a warning) and the watermark layer's
    // note, a line each; empty for nothing to say.
    QString note;
};

// The first page the page range stamps of the copy, made as the job makes
// it (every page of the range stamped and verified, so a file the job would
// fail fails here with the job's reason); nothing is written.
Result<Page> draw(const Request &request);

} // namespace OutputPreview

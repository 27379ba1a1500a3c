#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <optional>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

// Checks a written output before it is reported stamped: every page of the
// range draws the stamp made for this job, and draws it outside the
// marked-content sections of the page (one of them may be a hidden layer). An output that does not show its
// watermark must never pass for a stamped copy.
namespace StampVerification {

// A stamp form's content as made for this job: its stored data where it is
// stored compressed (written as it is), else its data, which the writer
// compresses.
struct StampContent
{
    std::optional<QByteArray> data; // nothing: it could not be read
    bool stored = false;

    static StampContent of(QPDFObjectHandle form);
    bool operator==(const StampContent &) const = default;
};

// What one stamped page must hold.
struct PageStamp
{
    size_t pageIndex = 0;
    // The stamp form's name in the page's /XObject resources.
    std::string resourceName;
    // Shared by the pages of one stamp: compared, never copied.
    StampContent content;
    // The drawing that invokes the form is the page's first content stream
    // (a stamp behind the content), else its last...
    bool behind = false;
    // ... or, once later stampings wrapped the page's content this many
    // times in streams of their own, as many streams further in.
    int depth = 0;
    // The marked-content sections the drawing itself opens around the
    // stamp; any more, and a section of the source is open around it, which
    // a viewer may hide.
    int sections = 1;
};

// Reads the output's bytes (opened with password where they are protected)
// and checks every page in expected; fails with "the watermark could not be
// verified" (what was wrong goes to standard error). Its pages' content is
// read on up to pageThreads threads (0: all cores).
Done verify(const QByteArray &written, const std::vector<PageStamp> &expected, const QByteArray &password = {},
            int pageThreads = 0);
// The same for the output written to the open file descriptor, read as
// needed rather than whole (by position: the descriptor's offset stays).
Done verifyFile(int descriptor, const std::vector<PageStamp> &expected, const QByteArray &password = {},
                int pageThreads = 0);

} // namespace StampVerification

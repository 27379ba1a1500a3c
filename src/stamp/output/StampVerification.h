#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <vector>

// Checks a written output before it is reported stamped: every page of the
// range draws the stamp made for this job. An output that does not show its
// watermark must never pass for a stamped copy.
namespace StampVerification {

// What one stamped page must hold.
struct PageStamp
{
    size_t pageIndex = 0;
    // The stamp form's name in the page's /XObject resources.
    std::string resourceName;
    // The digest of the form's decoded content, as made for this job.
    QByteArray contentDigest;
    // The drawing that invokes the form is the page's first content stream
    // (a stamp behind the content), else its last.
    bool behind = false;
};

// The digest of a stream's decoded content (SHA-256); empty when it cannot
// be decoded.
QByteArray digest(QPDFObjectHandle stream);

// Reads the output's bytes and checks every page in expected; fails with
// "the watermark could not be verified" (what was wrong goes to standard
// error).
Done verify(const QByteArray &written, const std::vector<PageStamp> &expected);

} // namespace StampVerification
